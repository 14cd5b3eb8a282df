#pragma once
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace morvane::CommaLocale {

// Makes de_DE.UTF-8 (a decimal comma) once per run in a private folder, since a minimal system
// generates only C locales. None, with the reason, when it cannot be made.
inline std::optional<std::string> unavailable() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        const auto dir = std::filesystem::temp_directory_path() / ("morvane-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8"))
            return "localedef could not make de_DE.UTF-8";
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
