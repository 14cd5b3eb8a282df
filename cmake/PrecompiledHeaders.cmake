# Precompiled headers: the library headers that most translation units of a layer read are parsed
# once per target instead of once per file. Each is also included by the files that use it, so
# turning this off builds the same program.
option(MORVANE_PRECOMPILED_HEADERS "Precompile the heavy library headers" ON)

set(MORVANE_PCH_CORE
  <algorithm> <chrono> <expected> <filesystem> <functional> <map> <memory> <optional> <string>
  <string_view> <vector> <nlohmann/json.hpp> <fmt/format.h>)
set(MORVANE_PCH_KIT ${MORVANE_PCH_CORE} <glib.h> <gio/gio.h> <libsoup/soup.h> <webkit/webkit.h>)
set(MORVANE_PCH_MAC ${MORVANE_PCH_KIT} <gtkmm.h>)
set(MORVANE_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# morvane_precompile(<target> CORE|KIT|MAC [more headers...])
function(morvane_precompile target layer)
  if(NOT MORVANE_PRECOMPILED_HEADERS OR NOT TARGET ${target})
    return()
  endif()
  set(headers ${MORVANE_PCH_${layer}} ${ARGN})
  get_target_property(test_paths ${target} MORVANE_TEST_PATHS)
  if(test_paths)
    # Named from the include path, so that the header compiles the same in every checkout.
    list(APPEND headers [["Tests/Support/TestPaths.h"]])
    set_property(TARGET ${target} PROPERTY MORVANE_TEST_PATHS_PRECOMPILED ON)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
