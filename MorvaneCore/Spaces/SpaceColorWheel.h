#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Spaces/SpaceGeometry.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

// Hue (degrees, 0...360), saturation and brightness of a colour.
struct HSB {
    double hue = 0, saturation = 0, brightness = 0;
    bool operator==(const HSB&) const = default;
};

// Conversions between hex colour text and HSB, the tablet's colour wheel in Display P3 and the
// harmonies that derive a second and third key colour from the first.
namespace SpaceColorWheel {
inline constexpr double spread = 40;
inline constexpr double padBrightness = 0.95;
inline constexpr double padFade = 178;
inline constexpr double padPalest = 0.1;

// An unreadable text counts as mid grey.
HSB hsb(std::string_view hex);
HSB hsb(double r, double g, double b);
RGBComponents rgb(double hue, double saturation, double brightness);
// "#RRGGBB" with upper-case digits.
std::string hex(double hue, double saturation, double brightness);
bool isGreyscale(std::string_view hex);

// The same colour's HSB in Display P3, and back to sRGB hex.
HSB padHSB(std::string_view hex);
std::string padHex(double hue, double saturation, double brightness);
double padSaturation(double distance);
double padDistance(std::string_view hex);

double offset(int index);
std::vector<double> offsets(SpaceThemeWheel wheel, int count);
std::vector<std::string> set(double hue, double saturation, double brightness, int count, SpaceThemeWheel wheel);
// The dragged knob keeps its place and the whole harmony turns with it.
std::vector<std::string> placed(const std::vector<std::string>& colors, int handle, double hue, double saturation,
                                SpaceThemeWheel wheel);
struct Added {
    std::vector<std::string> key;
    SpaceThemeWheel wheel;
    bool operator==(const Added&) const = default;
};
Added adding(const std::vector<std::string>& colors, SpaceThemeWheel wheel);
std::vector<std::string> removing(const std::vector<std::string>& colors, SpaceThemeWheel wheel);
bool canAdd(int count);
bool canAdd(const std::vector<std::string>& colors);
bool canRemove(int count);

struct Knob {
    SpaceGeometry::Point centre;
    double radius = 0;
};
// The last knob that holds the point; the first knob when none does.
int grabbedKnob(SpaceGeometry::Point at, const std::vector<Knob>& knobs);
}  // namespace SpaceColorWheel

}  // namespace morvane
