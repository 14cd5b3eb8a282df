#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Style/HexColor.h"

// The phone's spaces sheet tinted by the space on show, and the bar of space icons.
namespace morvane::MobileSpaces {

struct SheetStyle {
    std::string fill;  // "#RRGGBB"
    bool lightText = false;
    bool operator==(const SheetStyle&) const = default;
};

struct DarkSheetStyle {
    std::string top, bottom, bar, title, text, closeDisc, folderFront, folderBack, folderEdge;
    bool operator==(const DarkSheetStyle&) const = default;
};

// Oklab in polar form: lightness, chroma and hue in degrees.
struct OKLCH {
    double l = 0, c = 0, h = 0;
    OKLCH(double l, double c, double h) : l(l), c(c), h(h) {}
    explicit OKLCH(const RGBComponents& srgb);  // gamma-encoded sRGB
    // The nearest colour inside sRGB at this lightness and hue, its chroma lowered in 0.002 steps.
    std::string hex() const;
};

// The first colour 35 % toward white, with light text on a fill darker than 0.62.
std::optional<SheetStyle> sheetStyle(const std::vector<std::string>& colors);
// Nine fixed lightnesses and chromas on the hue of the most colourful colour; greys stay grey.
std::optional<DarkSheetStyle> darkSheetStyle(const std::vector<std::string>& colors);

}  // namespace morvane::MobileSpaces

namespace morvane::MobileSpaceBar {
constexpr double icon = 34, spacing = 29, margin = 29;
double iconsWidth(int count);
bool scrolls(int count, double width);  // only when the icons do not fit
}  // namespace morvane::MobileSpaceBar
