#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A colour's red, green and blue, gamma-encoded, each 0...1.
struct RGBComponents {
    double r = 0, g = 0, b = 0;
    bool operator==(const RGBComponents&) const = default;
};

// Hex colour text as the themes store it: "#RRGGBB", the "#" optional.
namespace HexColor {
// Spaces and tabs around the text are ignored; anything but six hex digits gives nothing.
std::optional<RGBComponents> components(std::string_view text);
// 0.2126 r + 0.7152 g + 0.0722 b of the stored components, with no linearisation.
std::optional<double> luminance(std::string_view text);
double luminance(const RGBComponents& c);
// "#RRGGBB" in upper case: each channel × 255 to the nearest byte, halves away from zero,
// 1 or more giving FF and below 0 giving 00.
std::string hex(double r, double g, double b);
}  // namespace HexColor

}  // namespace morvane
