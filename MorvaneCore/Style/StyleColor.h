#pragma once
#include <cstdint>
#include <string>

namespace morvane {

// An sRGB colour with opacity, components 0...1.
struct StyleColor {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const StyleColor&) const = default;

    static StyleColor hex(std::uint32_t rgb, double opacity = 1) {
        return {double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0, double(rgb & 0xFF) / 255.0, opacity};
    }
    static StyleColor white(double opacity = 1) { return {1, 1, 1, opacity}; }
    StyleColor withOpacity(double opacity) const { return {r, g, b, opacity}; }
    // "rgba(r,g,b,a)" for style sheets.
    std::string css() const;
};

// A colour with a light and a dark value, chosen by the appearance that draws it.
struct DynamicColor {
    StyleColor light, dark;
    const StyleColor& resolve(bool darkAppearance) const { return darkAppearance ? dark : light; }
    bool operator==(const DynamicColor&) const = default;
};

}  // namespace morvane
