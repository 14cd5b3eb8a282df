#pragma once
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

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

// Runs `body` with the whole process in the comma locale, then back in C.
template <class F>
void run(F&& body) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    body();
    std::setlocale(LC_ALL, "C");
}

}  // namespace morvane::CommaLocale

#define MORVANE_SKIP_WITHOUT_COMMA_LOCALE()                                      \
    if (auto reason = ::morvane::CommaLocale::unavailable()) GTEST_SKIP() << *reason
