/*
 * Derives the sheet's colours from a space's colour list and measures the bar of space icons. The
 * light style mixes the first colour toward white in plain sRGB. The dark style goes through
 * OKLCH, taking only the hue from the space, and hex() brings each result back inside sRGB.
 */
#include "MorvaneCore/MobileSpaces/MobileSheetStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "MorvaneCore/Spaces/SpaceGradient.h"

namespace morvane::MobileSpaces {

namespace {

constexpr double degrees = 180 / std::numbers::pi;

SpaceGradient::RGBA linearRGB(double l, double c, double h) {
    return SpaceGradient::Oklab(l, c * std::cos(h / degrees), c * std::sin(h / degrees)).linearRGB();
}

int byte(double linear) {
    // NaN becomes 0 because clamp would pass it through to the integer cast. The next line applies
    // the sRGB gamma curve.
    double x = std::isnan(linear) ? 0 : std::clamp(linear, 0.0, 1.0);
    x = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    return static_cast<int>(std::round(x * 255));
}

// The small margin keeps rounding errors at the edge of the range from costing chroma.
bool inside(double x) { return x >= -0.0005 && x <= 1.0005; }

}  // namespace

OKLCH::OKLCH(const RGBComponents& srgb) {
    const SpaceGradient::Oklab lab({srgb.r, srgb.g, srgb.b, 1});
    l = lab.L;
    c = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder turns -30 into 330 and
    // leaves 30 as 30.
    h = std::fmod(std::atan2(lab.b, lab.a) * degrees + 360, 360);
}

std::string OKLCH::hex() const {
    double chroma = c;
    SpaceGradient::RGBA rgb = linearRGB(l, chroma, h);
    // Stops at zero chroma even if the lightness itself is out of range; byte() then clamps what
    // is left.
    while (!(inside(rgb.r) && inside(rgb.g) && inside(rgb.b)) && chroma > 0) {
        chroma = std::max(chroma - 0.002, 0.0);
        rgb = linearRGB(l, chroma, h);
    }
    return fmt::format("#{:02X}{:02X}{:02X}", byte(rgb.r), byte(rgb.g), byte(rgb.b));
}

std::optional<SheetStyle> sheetStyle(const std::vector<std::string>& colors) {
    if (colors.empty()) return std::nullopt;
    auto first = HexColor::components(colors.front());
    if (!first) return std::nullopt;
    // A channel of 0.4 becomes 0.4 + 0.6 * 0.35 = 0.61, and 1 stays 1.
    const auto pale = [](double x) { return x + (1 - x) * 0.35; };
    const std::string fill = HexColor::hex(pale(first->r), pale(first->g), pale(first->b));
    return SheetStyle{fill, HexColor::luminance(*HexColor::components(fill)) < 0.62};
}

std::optional<DarkSheetStyle> darkSheetStyle(const std::vector<std::string>& colors) {
    std::optional<OKLCH> reference;
    for (const std::string& text : colors)
        if (auto rgb = HexColor::components(text)) {
            OKLCH colour(*rgb);
            // The strict comparison keeps the earlier colour on a tie.
            if (!reference || colour.c > reference->c) reference = colour;
        }
    if (!reference) return std::nullopt;
    // A near-grey has no meaningful hue, so its chroma factor is 0 and all nine colours come out
    // grey.
    const double k = reference->c < 0.01 ? 0 : 1, hue = reference->h;
    const auto at = [&](double l, double c, double dh) { return OKLCH(l, k * c, hue + dh).hex(); };
    // The values follow the field order of DarkSheetStyle. A hue shifted past 0 or 360 needs no
    // wrapping, since hex() uses only its sine and cosine.
    return DarkSheetStyle{at(0.322, 0.038, 11),  at(0.321, 0.049, -9),  at(0.404, 0.08, -4.5),
                          at(0.927, 0.092, 12.5), at(0.97, 0.024, 11),  at(0.515, 0.048, 6),
                          at(0.47, 0.3, 4.5),     at(0.794, 0.162, 2), at(0.948, 0.065, 8.5)};
}

}  // namespace morvane::MobileSpaces

namespace morvane::MobileSpaceBar {

// Spacing lies only between icons: three take 34 * 3 + 29 * 2 = 160, so a width of exactly 160
// does not scroll.
double iconsWidth(int count) { return count <= 0 ? 0 : icon * count + spacing * (count - 1); }
bool scrolls(int count, double width) { return width < iconsWidth(count); }

}  // namespace morvane::MobileSpaceBar
