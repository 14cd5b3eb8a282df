/*
 * Writes a signed byte count as a decimal file size, choosing the unit by the rounded number
 * rather than the raw one.
 */
#include "MorvaneCore/Downloads/FileByteCount.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

namespace morvane {

std::string fileByteCount(std::int64_t bytes, bool includesUnit) {
    if (bytes == 0) return includesUnit ? "Zero KB" : "Zero";
    if (bytes > -1000 && bytes < 1000) {
        if (!includesUnit) return std::to_string(bytes);
        return std::to_string(bytes) + (bytes == 1 || bytes == -1 ? " byte" : " bytes");
    }
    struct Unit {
        const char* name;
        int decimals;
    };
    // The decimals steer both the rounding that picks the unit and the final formatting, so the
    // two cannot disagree.
    static constexpr Unit units[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // Captures value and unit by reference, so every call sees the current step of the loop below.
    auto rounded = [&] {
        const double scale = std::pow(10.0, units[unit].decimals);
        return std::round(value * scale) / scale;
    };
    // A value that rounds up to 1000 is written in the next unit: 999,999 bytes is "1 MB".
    while (std::abs(rounded()) >= 1000 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    std::string number = fmt::format("{:.{}f}", rounded(), units[unit].decimals);
    // Zeros are stripped only behind a point: "1.20" becomes "1.2" and "2.00" becomes "2", while
    // "120" keeps its zero.
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return includesUnit ? number + " " + units[unit].name : number;
}

}  // namespace morvane
