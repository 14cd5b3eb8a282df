# Sources are found by globbing so that new files need no edit here.
function(morvane_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program per folder, each test run as its own CTest case.
function(morvane_test_binary name dir label)
  morvane_glob_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  add_dependencies(tests ${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  morvane_test_compile_options(${name})
  morvane_uses_test_paths(${name})
  # Whole programs take the display's focus: however many jobs a run is given, two never run
  # at once.
  set(lock)
  if(label STREQUAL "ui")
    set(lock RESOURCE_LOCK display-focus)
  endif()
  # The test display has only Mesa's software GL, where the program paints its pages on the CPU
  # (its views turn acceleration off there). A test's own web view would paint through Skia's GPU
  # threads on that GL instead, which crash inside the driver on a busy machine and take the page's
  # process with them.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 180 ENVIRONMENT WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 ${lock})
endfunction()

# The tests' paths live in one file the build writes (Tests/Support/TestPaths.h says why).
function(morvane_test_paths)
  if(TARGET MorvaneTestPaths)
    return()
  endif()
  set(MORVANE_TEST_FIXTURES ${PROJECT_SOURCE_DIR}/Tests/Fixtures)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TestPaths.cpp.in ${PROJECT_BINARY_DIR}/TestPaths.in.cpp @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/TestPaths.cpp INPUT ${PROJECT_BINARY_DIR}/TestPaths.in.cpp)
  add_library(MorvaneTestPaths STATIC ${PROJECT_BINARY_DIR}/TestPaths.cpp)
  morvane_test_compile_options(MorvaneTestPaths)
endfunction()

# A precompiled header is used only when it is the first file a source reads, so a target with
# one reads this header through it (morvane_precompile) instead of through its own -include.
function(morvane_uses_test_paths target)
  morvane_test_paths()
  target_link_libraries(${target} PRIVATE MorvaneTestPaths)
  set_property(TARGET ${target} PROPERTY MORVANE_TEST_PATHS ON)
  target_compile_options(${target} PRIVATE
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<BOOL:$<TARGET_PROPERTY:MORVANE_TEST_PATHS_PRECOMPILED>>>>:SHELL:-include ${PROJECT_SOURCE_DIR}/Tests/Support/TestPaths.h>")
endfunction()
