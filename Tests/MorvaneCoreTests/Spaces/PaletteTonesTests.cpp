/*
 * Pins the tones that SpaceTheme derives from one source colour, and the colour-space conversions
 * beside them. A table sends each source string through a static tone function and compares the
 * RGB result with stored channel values; further checks tie the member overloads to the static
 * ones. The second test runs the HSB, HSL, RGB and Display P3 conversions at their awkward inputs:
 * greys, negative hues and colours outside the gamut. Channels may lie below 0 or above 1
 * throughout, so a clamp added to these functions would break several expectations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {
namespace {

// Compares channel by channel, so a failure names the channel by its expression and the case by
// the streamed text.
void expectNear(const RGB& got, const RGB& want, double tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(PaletteTones, MoveOnlyTheLightnessToEachBound) {
    struct Case {
        const char* source;
        // The pointer type selects the static overload that takes an optional string; the same
        // names also exist as members without arguments.
        RGB (*tone)(const std::optional<std::string>&);
        const char* name;
        RGB expected;
    };
    // A source already within a tone's bound comes back unchanged: #1C242B is 28, 36, 43, and 28 /
    // 255 = 0.1098 is what both shaded tones return. An unreadable source counts as mid grey, 0.5
    // in each channel.
    for (const auto& c : std::vector<Case>{
             {"#1C242B", &SpaceTheme::shadedDark, "shadedDark", {0.1098, 0.1412, 0.1686}},
             {"#1C242B", &SpaceTheme::shaded, "shaded", {0.1098, 0.1412, 0.1686}},
             {"#1C242B", &SpaceTheme::midTone, "midTone", {0.5115, 0.6003, 0.6783}},
             {"#1C242B", &SpaceTheme::tintedLight, "tintedLight", {0.9218, 0.9359, 0.9485}},
             // Lowered yellow leaves sRGB: the blue goes negative and is kept so.
             {"#F8D558", &SpaceTheme::shaded, "shaded", {0.9141, 0.7043, -0.2319}},
             {"#F8D558", &SpaceTheme::shadedDark, "shadedDark", {0.4373, 0.3368, -0.0806}},
             {"#F8D558", &SpaceTheme::midTone, "midTone", {0.9141, 0.7043, -0.2319}},
             {"#FFFFFF", &SpaceTheme::tintedLight, "tintedLight", {1, 1, 1}},
             {"#000000", &SpaceTheme::midTone, "midTone", {0.5891, 0.5891, 0.5891}},
             {"not a colour", &SpaceTheme::shaded, "shaded", {0.5, 0.5, 0.5}},
             {"not a colour", &SpaceTheme::shadedDark, "shadedDark", {0.3492, 0.3492, 0.3492}},
             // Fixed tones, matched after upper-casing; extended range, not clamped.
             {"#c8caff", &SpaceTheme::shadedDark, "shadedDark", {31.06 / 255, 42.36 / 255, 261.65 / 255}},
             {"#010220", &SpaceTheme::tintedLight, "tintedLight", {236.2 / 255, 237.1 / 255, 255.6 / 255}},
         })
        expectNear(c.tone(std::string(c.source)), c.expected, 1e-4, std::string(c.source) + " " + c.name);

    // With neither colours nor accent there is no source, which ends in the same 0.5 grey as an
    // unreadable string.
    SpaceTheme none;
    expectNear(none.shaded(), {0.5, 0.5, 0.5}, 1e-4, "a theme without colours");
    SpaceTheme accented;
    accented.colors = {"#FFFFFF"};
    accented.accent = "#1C242B";
    // The accent wins over the first entry of colors when both are set.
    EXPECT_EQ(accented.paletteSource(), "#1C242B");
    EXPECT_EQ(accented.midTone(), SpaceTheme::midTone(std::string("#1C242B")));
    // A fixed tone again, so the comparison is exact; 258.7 / 255 is about 1.0145, above 1 and
    // kept.
    EXPECT_EQ(SpaceTheme::midTone(std::string("#01021F")).b, 258.7 / 255);
}

TEST(PaletteTones, ConversionsKeepHueAndSignAcrossSpaces) {
    // Red is the maximum and the spread is 1, so the sector is (0 - 0.5) / 1 = -0.5. Divided by 6
    // that is -1/12, and adding a whole turn gives 11/12.
    auto hsb = SpaceTheme::hsb(1, 0, 0.5);  // the remainder of -0.5 by 6 stays negative
    EXPECT_NEAR(hsb.h, 11.0 / 12, 1e-12);
    // A grey has no spread between its channels, so hue and saturation must come out as 0 and not
    // as a division by zero.
    EXPECT_EQ(SpaceTheme::hsl({0.4, 0.4, 0.4}), (HSL{0, 0, 0.4}));
    auto hsl = SpaceTheme::hsl({1, 0.5, 0});
    EXPECT_NEAR(hsl.h, 30.0 / 360, 1e-12);
    EXPECT_NEAR(hsl.s, 1, 1e-12);
    EXPECT_NEAR(hsl.l, 0.5, 1e-12);
    // Hue 0.5 times 6 is exactly 3, the start of a sector, where the fraction is 0 and the result
    // is pure cyan.
    EXPECT_EQ(SpaceTheme::rgb(0.5, 1, 1), (RGB{0, 1, 1}));
    // A negative sector falls to the last case, as the truncating remainder does.
    auto wrapped = SpaceTheme::rgb(-0.1, 1, 1);
    // -0.1 * 6 = -0.6 floors to sector -1 with fraction 0.4, and the last case puts 1 - 0.4 = 0.6
    // into blue.
    EXPECT_EQ(wrapped.r, 1);
    EXPECT_EQ(wrapped.g, 0);
    EXPECT_NEAR(wrapped.b, 0.6, 1e-12);
    // Round trip of an out-of-gamut P3 red through sRGB keeps its negative components.
    RGB p3Red{1, 0, 0};
    auto srgb = SpaceTheme::sRGB(p3Red);
    EXPECT_GT(srgb.r, 1);
    EXPECT_LT(srgb.g, 0);
    auto back = SpaceTheme::displayP3(srgb);
    EXPECT_NEAR(back.r, 1, 1e-6);
    EXPECT_NEAR(back.g, 0, 1e-6);
    EXPECT_NEAR(back.b, 0, 1e-6);
    // The mixing fraction is not limited to 0 to 1: 0 + (1 - 0) * 2 = 2.
    EXPECT_EQ(RGB::black().mixed(RGB::white(), 2), (RGB{2, 2, 2}));
}

}  // namespace
}  // namespace morvane
