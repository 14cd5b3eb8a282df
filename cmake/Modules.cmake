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
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    MORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/Tests/Fixtures"
    MORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    MORVANE_ARTIFACTS_DIR="${PROJECT_BINARY_DIR}/test-artifacts")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 180)
endfunction()
