#pragma once
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Tests/Support/PeerInstall.h"

namespace morvane::CommaLocale {

// Makes de_DE.UTF-8 (a decimal comma) once, in a shared temporary folder that later runs reuse,
// since a minimal system generates only C locales. None, with the reason, when it cannot be made.
inline std::optional<std::string> unavailable() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("morvane-locales-" + std::to_string(::getuid()));
        if (!fs::exists(dir / "de_DE.UTF-8")) {
            // Made aside and moved in whole, so test programs running side by side never see half of it.
            const fs::path aside = fs::temp_directory_path() / ("morvane-locales-" + std::to_string(::getpid()));
            fs::create_directories(aside);
            const std::string command = "localedef -i de_DE -f UTF-8 '" + (aside / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
            const int made = std::system(command.c_str());
            std::error_code ignored;
            if (made == 0 || fs::exists(aside / "de_DE.UTF-8")) fs::rename(aside, dir, ignored);
            fs::remove_all(aside, ignored);
            if (!fs::exists(dir / "de_DE.UTF-8")) return "localedef could not make de_DE.UTF-8";
        }
        ::setenv("LOCPATH", dir.c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return "de_DE.UTF-8 does not load";
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
        std::setlocale(LC_ALL, "C");
        if (std::string(buffer) != "0,5") return "de_DE.UTF-8 has no decimal comma here";
        return std::nullopt;
    }();
    return reason;
}

// Whether the comma locale is there. When it is not, the test's output says that its comma checks
// did not run, and under CI the test fails: a locale that cannot be set would hide them unseen.
inline bool ready() {
    const auto reason = unavailable();
    if (!reason) return true;
    const std::string said = "the checks under a comma locale did not run: " + *reason;
    if (test::underContinuousIntegration()) {
        ADD_FAILURE() << said;
    } else {
        ::testing::Test::RecordProperty("commaLocale", said);
        std::fprintf(stderr, "Note: %s\n", said.c_str());
    }
    return false;
}

// Runs `body` with the whole process in the comma locale, then back in C; nothing (said as
// `ready` says it) when the locale is not there.
template <class F>
void run(F&& body) {
    if (!ready()) return;
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    body();
    std::setlocale(LC_ALL, "C");
}

}  // namespace morvane::CommaLocale

// Ends a test that is all about the comma locale when it is not there: a failure under CI.
#define MORVANE_SKIP_WITHOUT_COMMA_LOCALE()                                                 \
    if (auto reason = ::morvane::CommaLocale::unavailable())                                \
    MORVANE_PEER_MISSING("the comma locale is not there, so this test did not run: " + *reason)
