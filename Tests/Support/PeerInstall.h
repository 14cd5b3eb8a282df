#pragma once
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace morvane::test {

// Set by the CI script: there a peer that cannot be installed is a failure, not a skip.
inline bool underContinuousIntegration() {
    const char* value = std::getenv("MORVANE_CI");
    return value && *value && std::string(value) != "0";
}

}  // namespace morvane::test

// Ends the test when a peer program could not be installed: a failure under CI, a skip (with
// npm's own words) on a machine that may have no network.
#define MORVANE_PEER_MISSING(what)                                                  \
    do {                                                                            \
        if (::morvane::test::underContinuousIntegration()) FAIL() << (what);        \
        GTEST_SKIP() << (what);                                                     \
    } while (false)
