#pragma once
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The named twelve-colour palette of a theme and the CSS custom properties pages read.
namespace ThemePalette {

struct Color {
    RGB rgb;
    double alpha = 1;
    // "#RRGGBBAA"; a channel below 0 or not a number is 00, one above 1 is FF.
    std::string css() const;
    bool operator==(const Color&) const = default;
};

using Palette = std::vector<std::pair<std::string, Color>>;

Palette palette(const RGB& shadedDark, const RGB& shaded, const RGB& midTone, const RGB& tintedLight, bool dark);
Palette palette(const SpaceTheme& theme, bool dark);
// The palette and background colours as CSS declarations; gradient colours that do not read as
// hex are left out, so nothing but colours reaches a page's style.
std::string declarations(const Palette& palette, const std::vector<std::string>& gradient);

}  // namespace ThemePalette
}  // namespace morvane
