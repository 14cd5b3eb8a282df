/*
 * Checks how a space theme is built from its key colours. The shade function is the base: it swaps
 * a colour's lightness, and the light half of an automatic theme uses it to turn dark keys pale.
 * The theme function chooses by the number of keys and the appearance, and automatic themes carry
 * a second, dark half. The last test covers stored themes whose dark half still has the darkened
 * form, which are rebuilt from the key colours.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Spaces/SpaceThemeVariants.h"

namespace morvane {
namespace {

using Key = std::vector<std::string>;

TEST(SpaceThemeVariants, ShadeReplacesTheLightnessAndRoundsHalvesUp) {
    struct Case {
        const char* hex;
        double lightness;
        const char* expected;
    };
    // Red at 0.9 keeps its full saturation: the channels spread by 0.2 around 0.9, giving 1 and
    // 0.8, and 0.8 * 255 = 204 is CC. Unreadable text is treated as a grey, and output is upper
    // case.
    for (const auto& c : std::vector<Case>{
             {"#FF0000", 0.9, "#FFCCCC"},
             {"#123456", 0.9, "#D5E5F6"},
             {"#808080", 0.9, "#E6E6E6"},  // 229.5 rounds up
             {"oops", 0.9, "#E6E6E6"},
             {"#123456", 0, "#000000"},
             {"#123456", 1, "#FFFFFF"},
             {"#ff00ff", 0.5, "#FF00FF"},
         })
        EXPECT_EQ(SpaceThemeVariants::shade(c.hex, c.lightness), c.expected) << c.hex << " " << c.lightness;
}

TEST(SpaceThemeVariants, ThemesFromKeyColours) {
    auto one = SpaceThemeVariants::theme({"#f25e6b"}, 0.7, 0.1, "dark", SpaceThemeWheel::analogous);
    // A single key fills both gradient ends, which makes the theme solid. The colours are
    // upper-cased while key keeps the text as given.
    EXPECT_EQ(one.colors, (Key{"#F25E6B", "#F25E6B"}));
    EXPECT_EQ(one.accent, "#F25E6B");
    EXPECT_TRUE(one.solid);
    EXPECT_FALSE(one.vibrant);
    EXPECT_EQ(one.key, (Key{"#f25e6b"}));
    // One colour has no harmony, so the wheel passed in is dropped.
    EXPECT_FALSE(one.wheel.has_value());

    auto two = SpaceThemeVariants::theme({"#F25E6B", "#EAAF5A"}, 0.7, 0.1, "light", SpaceThemeWheel::analogous);
    EXPECT_TRUE(two.vibrant);
    EXPECT_FALSE(two.solid);
    EXPECT_EQ(two.wheel, SpaceThemeWheel::analogous);
    EXPECT_EQ(two.appearance, "light");

    // A dark first key colour: pale light half, the key colours themselves as the dark half.
    auto following = SpaceThemeVariants::theme({"#123456", "#abcdef"}, 0.8, 0, "auto", std::nullopt);
    EXPECT_EQ(following.appearance, "auto");
    // #D5E5F6 is #123456 at lightness 0.9, the same value as in the shade table.
    EXPECT_EQ(following.colors, (Key{"#D5E5F6", SpaceThemeVariants::shade("#abcdef", 0.9)}));
    EXPECT_EQ(following.accent, "#D5E5F6");
    ASSERT_TRUE(following.dark);
    EXPECT_EQ(following.dark->colors, (Key{"#123456", "#ABCDEF"}));
    // A light first colour keeps the case it was given in.
    EXPECT_EQ(SpaceThemeVariants::light({"#fefefe"}, 1, 0).colors, (Key{"#fefefe", "#fefefe"}));

    // Without keys the passed intensity of 0.3 gives way to 1.0 and the wheel is dropped. The key
    // is an empty list and not missing, a difference that matters for the upgrade below.
    auto colourless = SpaceThemeVariants::theme({}, 0.3, 0.2, "dark", SpaceThemeWheel::analogous);
    EXPECT_EQ(colourless.colors, (Key{"#2C273B", "#32263A"}));
    EXPECT_EQ(colourless.intensity, 1.0);
    EXPECT_EQ(colourless.accent, "#010220");
    EXPECT_EQ(colourless.key, Key{});
    EXPECT_FALSE(colourless.wheel.has_value());
    auto both = SpaceThemeVariants::colourless(0.3, 0.2, "auto");
    EXPECT_EQ(both.colors, (Key{"#CDCDFC", "#FFE5E5"}));
    EXPECT_EQ(both.dark->accent, "#010220");
}

TEST(SpaceThemeVariants, UpgradesOnlyAnOldDarkHalf) {
    Key key{"#F8D558", "#101010"};
    auto old = SpaceThemeVariants::darkenedHalf(key, 0.8, 0.1);
    // The first colour drops to lightness 0.064, but #101010 is already at 16 / 255 = 0.063 and
    // stays as it is.
    EXPECT_EQ(old.colors, (Key{SpaceThemeVariants::shade("#F8D558", 0.064), "#101010"}));
    SpaceTheme stored = SpaceThemeVariants::theme(key, 0.8, 0.1, "auto", SpaceThemeWheel::analogous);
    // Members are filled by position, so this list must follow the order in which Variant declares
    // them.
    stored.dark = SpaceTheme::Variant{old.colors, old.intensity, old.noise, old.vibrant, old.accent, old.solid};
    auto upgraded = SpaceThemeVariants::upgradedDarkHalf(stored);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->dark->colors, key);
    EXPECT_EQ(upgraded->colors, stored.colors);
    // A second pass finds nothing to do, so the upgrade can be repeated.
    EXPECT_FALSE(SpaceThemeVariants::upgradedDarkHalf(*upgraded));
    auto lightOnly = SpaceThemeVariants::theme(key, 0.8, 0.1, "light", std::nullopt);
    EXPECT_FALSE(SpaceThemeVariants::upgradedDarkHalf(lightOnly));
    // Without the key colours there is nothing to rebuild the dark half from.
    stored.key.reset();
    EXPECT_FALSE(SpaceThemeVariants::upgradedDarkHalf(stored));
}

}  // namespace
}  // namespace morvane
