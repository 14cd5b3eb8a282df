#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace morvane::test {

// Set by the CI script: there a peer that cannot be installed is a failure, not a skip.
inline bool underContinuousIntegration() {
    const char* value = std::getenv("MORVANE_CI");
    return value && *value && std::string(value) != "0";
}

// Installs an npm package into the peers folder through scripts/npm-peers; nothing when it is
// there, else npm's own words on why it failed.
std::optional<std::string> installPeer(const std::filesystem::path& peers, const std::string& package);

}  // namespace morvane::test

// Ends the test when a peer program could not be installed: a failure under CI, a skip (with
// npm's own words) on a machine that may have no network.
#define MORVANE_PEER_MISSING(what)                                                  \
    do {                                                                            \
        if (::morvane::test::underContinuousIntegration()) FAIL() << (what);        \
        GTEST_SKIP() << (what);                                                     \
    } while (false)
