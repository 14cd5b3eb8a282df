/*
 * Derives a theme's twelve named colours from four shades of one source colour and writes them out
 * as a single line of CSS declarations. The theme overload of palette computes the shades and
 * hands them to the overload that holds the light and dark recipes. The palette is an ordered
 * list, so declarations emits the names in the order of those recipes, followed by the background
 * colours.
 */
#include "MorvaneCore/Spaces/ThemePalette.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane::ThemePalette {

namespace {
// The negated test also catches NaN, which fails every comparison, so the cast to int only sees
// 0...255.
int channel(double v) {
    if (!(v >= 0)) return 0;
    return int(std::round(std::min(v, 1.0) * 255));
}
// Lays x over white at opacity k: k = 1 gives x itself and k = 0 gives white. With k = 0.105, a
// channel of 0.2 becomes 1 - 0.105 × 0.8 = 0.916.
RGB overWhite(double k, const RGB& x) { return {1 - k * (1 - x.r), 1 - k * (1 - x.g), 1 - k * (1 - x.b)}; }
RGB scaled(double k, const RGB& x) { return {k * x.r, k * x.g, k * x.b}; }
}  // namespace

std::string Color::css() const {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", channel(rgb.r), channel(rgb.g), channel(rgb.b), channel(alpha));
}

Palette palette(const RGB& sd, const RGB& s, const RGB& mt, const RGB& tl, bool dark) {
    if (dark)
        return {
            {"title", {overWhite(0.157, sd)}},
            {"subtitle", {scaled(0.5, tl)}},
            {"background", {scaled(0.3, sd)}},
            {"backgroundExtra", {scaled(0.15, sd)}},
            {"foregroundPrimary", {tl}},
            {"foregroundSecondary", {mt}},
            {"foregroundTertiary", {s}},
            {"focus", {overWhite(0.842, sd), 0.81}},
            {"hover", {overWhite(0.762, sd), 0.48}},
            {"cutoutColor", {sd}},
            {"maxContrastColor", {tl}},
            {"minContrastColor", {sd}},
        };
    return {
        {"title", {scaled(0.3, sd)}},
        {"subtitle", {scaled(0.782, tl)}},
        {"background", {overWhite(0.105, sd)}},
        {"backgroundExtra", {overWhite(0.01, sd)}},
        {"foregroundPrimary", {s}},
        {"foregroundSecondary", {mt}},
        {"foregroundTertiary", {tl}},
        {"focus", {overWhite(0.523, sd)}},
        {"hover", {overWhite(0.209, sd)}},
        {"cutoutColor", {tl}},
        {"maxContrastColor", {sd}},
        {"minContrastColor", {tl}},
    };
}

Palette palette(const SpaceTheme& theme, bool dark) {
    auto source = theme.paletteSource();
    return palette(SpaceTheme::shadedDark(source), SpaceTheme::shaded(source), SpaceTheme::midTone(source),
                   SpaceTheme::tintedLight(source), dark);
}

std::string declarations(const Palette& palette, const std::vector<std::string>& gradient) {
    std::vector<std::string> parts;
    for (const auto& [name, colour] : palette) parts.push_back(fmt::format("--zod-palette-{}: {};", name, colour.css()));
    std::vector<std::string> colours;
    for (const auto& hex : gradient)
        if (auto c = HexColor::components(hex)) colours.push_back(Color{{c->r, c->g, c->b}, 1}.css());
    // The choice rests on the colours that could be read, not on the gradient's length: two
    // entries with one unreadable give the simple colour. With none readable, the loop below adds
    // nothing.
    if (colours.size() == 1) {
        parts.push_back(fmt::format("--zod-background-simple-color: {};", colours.front()));
    } else {
        // Numbering follows the filtered list, so a skipped entry leaves no gap; colours after the
        // third are dropped.
        for (std::size_t i = 0; i < std::min<std::size_t>(colours.size(), 3); ++i)
            parts.push_back(fmt::format("--zod-background-gradient-color{}: {};", i, colours[i]));
    }
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

}  // namespace morvane::ThemePalette
