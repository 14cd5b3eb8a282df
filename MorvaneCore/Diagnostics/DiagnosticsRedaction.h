#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct DisplayDiagnostics {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t scale = 1;
    std::int64_t maximumHz = 0;  // 0 when unknown
    std::int64_t minimumHz = 0;  // 0 unless the rate is variable
    bool builtIn = false;
    bool main = false;

    static std::int64_t hz(double interval);
    // "built-in 3024x1964@2x, 120 Hz (variable from 24), main"
    std::string line() const;
    static bool mixedRates(const std::vector<DisplayDiagnostics>& displays);
    // "Displays: 2, mixed refresh rates" and an indented line per display, no final line feed.
    static std::string summary(const std::vector<DisplayDiagnostics>& displays);
    bool operator==(const DisplayDiagnostics&) const = default;
};

namespace DiagnosticsRedaction {
// Text that leaves the machine without the home folder (also as JSON writes it, "\/"), other
// users' home folders, credentials and paths in web addresses, or the administrator's allow list.
std::string redact(std::string_view text, std::string_view home);
bool isQorCrashReport(std::string_view fileName);
}  // namespace DiagnosticsRedaction

}  // namespace morvane
