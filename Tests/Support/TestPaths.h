#pragma once

// Where the tests find their fixtures, their build and the programs they start. The values are
// kept in one file that the build writes, so that every other test file compiles the same in
// each checkout and the compiler cache can share it. Every test file sees this header.
namespace morvane::test {
const char* fixturesDir();
const char* binaryDir();
const char* artifactsDir();
const char* programPath();
const char* bareWebViewPath();
}  // namespace morvane::test

#define MORVANE_FIXTURES_DIR (::morvane::test::fixturesDir())
#define MORVANE_BINARY_DIR (::morvane::test::binaryDir())
#define MORVANE_ARTIFACTS_DIR (::morvane::test::artifactsDir())
#define MORVANE_PROGRAM (::morvane::test::programPath())
#define BARE_WEBVIEW_PROGRAM (::morvane::test::bareWebViewPath())
