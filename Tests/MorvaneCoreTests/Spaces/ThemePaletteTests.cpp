/*
 * Checks how four tones or a space theme become a named palette, a set of menu colours and a
 * string of CSS declarations. Pure black and pure white serve as input tones, so the mixing
 * weights show directly in the channel values. Palette entries are looked up by name through
 * entry, and their order is compared on its own. The last test compares the whole output of
 * declarations for lists of raw colour strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Spaces/MenuTones.h"
#include "MorvaneCore/Spaces/ThemePalette.h"

namespace morvane {
namespace {

using ThemePalette::Color;

// The pointer leads into the palette passed in, so that palette must outlive it.
const Color* entry(const ThemePalette::Palette& palette, const std::string& name) {
    for (const auto& [n, c] : palette)
        if (n == name) return &c;
    return nullptr;
}

TEST(ThemePalette, CssColoursClampAndTreatNaNAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((Color{{1, 1, 1}, 1}).css(), "#FFFFFFFF");
    // -0.2 clamps to 00, 0.5 * 255 = 127.5 rounds up to 80, 2 clamps to FF, and alpha 0.48 * 255 =
    // 122.4 gives 7A.
    EXPECT_EQ((Color{{-0.2, 0.5, 2}, 0.48}).css(), "#0080FF7A");
    EXPECT_EQ((Color{{nan, 1, 1}, nan}).css(), "#00FFFF00");
}

TEST(ThemePalette, PaletteOrderAndMixes) {
    const RGB black = RGB::black(), white = RGB::white();
    auto dark = ThemePalette::palette(black, black, black, black, true);
    std::vector<std::string> names;
    for (const auto& [n, c] : dark) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"title", "subtitle", "background", "backgroundExtra", "foregroundPrimary",
                                               "foregroundSecondary", "foregroundTertiary", "focus", "hover",
                                               "cutoutColor", "maxContrastColor", "minContrastColor"}));
    EXPECT_NEAR(entry(dark, "title")->rgb.r, 0.843, 1e-12);
    EXPECT_EQ(entry(dark, "background")->rgb, black);
    EXPECT_NEAR(entry(dark, "focus")->rgb.g, 0.158, 1e-12);
    EXPECT_EQ(entry(dark, "focus")->alpha, 0.81);
    auto menu = MenuTones::fromTones(black, black, black, black, true);
    EXPECT_EQ(menu.fill, black);
    // Menu colours are opaque: 0.238 grey at weight 0.48 over the black fill gives 0.11424.
    EXPECT_NEAR(menu.hover.r, 0.48 * 0.238, 1e-12);
    EXPECT_EQ(menu.separator, menu.hover);
    EXPECT_EQ(menu.ink, white);
    EXPECT_EQ(menu.disabled, MenuTones::disabledInk);

    auto light = ThemePalette::palette(white, white, white, white, false);
    EXPECT_NEAR(entry(light, "title")->rgb.b, 0.3, 1e-12);
    for (const char* mixed : {"background", "backgroundExtra", "focus", "hover"}) EXPECT_EQ(entry(light, mixed)->rgb, white) << mixed;
    auto lightMenu = MenuTones::fromTones(white, white, white, white, false);
    EXPECT_EQ(lightMenu.ink, black);
    EXPECT_EQ(lightMenu.hover, white);
    EXPECT_EQ(lightMenu.disabled, MenuTones::disabledInkLight);

    SpaceTheme theme;
    theme.colors = {"#1C242B"};
    auto fromTheme = ThemePalette::palette(theme, true);
    EXPECT_EQ(entry(fromTheme, "maxContrastColor")->rgb, theme.tintedLight());
    EXPECT_EQ(MenuTones::fromTheme(theme, true),
              MenuTones::fromTones(theme.shadedDark(), theme.shaded(), theme.midTone(), theme.tintedLight(), true));
}

TEST(ThemePalette, DeclarationsWriteOnlyColoursThatRead) {
    ThemePalette::Palette title{{"title", {{1, 1, 1}, 1}}};
    // A single colour is written as the simple property; two or more become numbered gradient
    // properties, of which only the first three are kept.
    EXPECT_EQ(ThemePalette::declarations(title, {"#336699"}),
              "--zod-palette-title: #FFFFFFFF; --zod-background-simple-color: #336699FF;");
    EXPECT_EQ(ThemePalette::declarations({}, {"#000000", "#FFFFFF", "#FF0000", "#00FF00"}),
              "--zod-background-gradient-color0: #000000FF; --zod-background-gradient-color1: #FFFFFFFF; "
              "--zod-background-gradient-color2: #FF0000FF;");
    // Text that is no colour never reaches the page's style, however it is shaped.
    EXPECT_EQ(ThemePalette::declarations({}, {"#000000", "oops", "red; } body { display: none", "#FFFFFF"}),
              "--zod-background-gradient-color0: #000000FF; --zod-background-gradient-color1: #FFFFFFFF;");
    // Unreadable entries are dropped before the colours are counted, so two entries with one
    // readable give the simple property, not a gradient.
    EXPECT_EQ(ThemePalette::declarations({}, {"</style><script>", "#abcdef"}), "--zod-background-simple-color: #ABCDEFFF;");
    EXPECT_EQ(ThemePalette::declarations({}, {}), "");
}

}  // namespace
}  // namespace morvane
