#pragma once
#include <string>
#include <string_view>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

// Hue (degrees, 0...360), saturation and brightness of a colour.
struct HSB {
    double hue = 0, saturation = 0, brightness = 0;
    bool operator==(const HSB&) const = default;
};

// Conversions between hex colour text and HSB.
namespace SpaceColorWheel {
// An unreadable text counts as mid grey.
HSB hsb(std::string_view hex);
HSB hsb(double r, double g, double b);
RGBComponents rgb(double hue, double saturation, double brightness);
// "#RRGGBB" with upper-case digits.
std::string hex(double hue, double saturation, double brightness);
bool isGreyscale(std::string_view hex);
}  // namespace SpaceColorWheel

}  // namespace morvane
