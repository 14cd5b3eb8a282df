/*
 * Checks the command bar's appearance as plain numbers: the shadow's darkness around the bar, the
 * layout of the pill that names a space, and the colours of panel, selection and badge. The shadow
 * and layout functions depend only on their arguments. The tones are looked up by name in a theme
 * palette, with fallbacks when a name is missing.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarLooks.h"

using namespace morvane;

namespace {

TEST(CommandBarShadow, DarknessFollowsABlurredEdgeDroppedBelowTheBar) {
    using CommandBarShadow::Edge;
    EXPECT_DOUBLE_EQ(CommandBarShadow::darkness(0, Edge::beside), 0.205);
    // The divisor is 44 times the square root of two, as for an edge under a Gaussian blur with a
    // deviation of 44. The shadow is dropped by 24, which adds to the distance above the bar and
    // takes from it below: 10 - 24 = -14.
    EXPECT_DOUBLE_EQ(CommandBarShadow::darkness(0, Edge::above), 0.205 * std::erfc(24 / 62.22539674441619));
    EXPECT_DOUBLE_EQ(CommandBarShadow::darkness(10, Edge::below), 0.205 * std::erfc(-14 / 62.22539674441619));
    for (double d : {0.0, 10.0, 50.0}) {
        EXPECT_LT(CommandBarShadow::darkness(d, Edge::above), CommandBarShadow::darkness(d, Edge::beside)) << d;
        EXPECT_LT(CommandBarShadow::darkness(d, Edge::beside), CommandBarShadow::darkness(d, Edge::below)) << d;
    }
    // Below is the darkest side, so if the shadow has faded there at the margin, it has on the
    // others too.
    EXPECT_LT(CommandBarShadow::darkness(CommandBarShadow::margin, Edge::below), 0.01);
    // Far inside the edge erfc approaches 2, so darkness approaches 0.41.
    EXPECT_GT(CommandBarShadow::darkness(-1000, Edge::beside), 0.4099);
}

TEST(CommandBarSpaceRow, ThePillFollowsTheTitleAndFitsBeforeTheLimit) {
    EXPECT_EQ(CommandBarSpaceRow::title("Work"), "Focus on Work");
    using SpaceGeometry::Rect;
    // Title ends at 100: pill at 110, icon at 116.5, name at 116.5 + 16 + 10 = 142.5.
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {60, 14}, 40, 400),
              (CommandBarSpaceRow::Frames{Rect{110, 8, 41.5 + 60, 24}, Rect{116.5, 12, 16, 16}, Rect{142.5, 13, 60, 14}}));
    // The name is cut to the room left before the limit.
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {60, 14}, 40, 171.5)->name, (Rect{142.5, 13, 20, 14}));
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {60, 14}, 40, 152.5)->name.width, 1);
    // A name needs a width of at least 1. Here 0.9 is left, so there is no pill at all.
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {60, 14}, 40, 152.4), std::nullopt);
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {0.5, 14}, 40, 400), std::nullopt);
    // Comparisons with NaN are false, so the width check has to be one that NaN fails.
    EXPECT_EQ(CommandBarSpaceRow::frames(100, {16, 16}, {60, 14}, 40, NAN), std::nullopt);
}

TEST(CommandBarTones, SelectionAndBadgeComeFromThePalette) {
    EXPECT_EQ(CommandBarTones::panel(true), (ThemePalette::Color{{26.0 / 255, 26.0 / 255, 26.0 / 255}, 0.85}));
    EXPECT_EQ(CommandBarTones::panel(false), (ThemePalette::Color{RGB::white(), 0.94}));

    const RGB shadedDark{0.1, 0.2, 0.3}, shaded{0.3, 0.3, 0.4}, mid{0.5, 0.5, 0.6}, light{0.9, 0.9, 0.95};
    for (bool dark : {true, false}) {
        const auto palette = ThemePalette::palette(shadedDark, shaded, mid, light, dark);
        const auto tones = CommandBarTones::of(shadedDark, shaded, mid, light, dark);
        auto named = [&](const std::string& name) {
            for (const auto& [key, color] : palette)
                if (key == name) return color;
            // This records the failure without stopping the test, so a colour must still be
            // returned.
            ADD_FAILURE() << name;
            return ThemePalette::Color{};
        };
        // Whatever alpha the palette gives its focus colour, the selection's is fixed.
        EXPECT_EQ(tones.selection, (ThemePalette::Color{named("focus").rgb, 0.86})) << dark;
        EXPECT_EQ(tones.badge, named("backgroundExtra").rgb) << dark;
    }
    SpaceTheme theme;
    theme.colors = {"#1C242B", "#3A3660"};
    EXPECT_EQ(CommandBarTones::of(theme, true),
              CommandBarTones::of(theme.shadedDark(), theme.shaded(), theme.midTone(), theme.tintedLight(), true));

    const ThemePalette::Palette partial{{"title", {{1, 0, 0}, 1}}, {"focus", {{0, 1, 0}, 0.3}}, {"focus", {{0, 0, 1}, 1}}};
    // The first "focus" wins and its alpha of 0.3 becomes 0.86. The missing badge falls back to
    // white in light mode and, below, to black in dark mode, where the selection uses the dark
    // shade.
    EXPECT_EQ(CommandBarTones::of(partial, shadedDark, false), (CommandBarTones{{{0, 1, 0}, 0.86}, RGB::white()}));
    EXPECT_EQ(CommandBarTones::of(ThemePalette::Palette{}, shadedDark, true), (CommandBarTones{{shadedDark, 0.86}, RGB::black()}));
}

}  // namespace
