/*
 * Checks the path from a stored theme to the colours that are drawn: hex text is parsed, a
 * SpaceTheme is decoded from JSON and resolved to light or dark, and PadTheme turns its colour
 * list into tones and gradient stops. SpaceGradient is tested separately for its Oklab mixing and
 * its geometry. Expected tones are written out as weight sums, so a changed constant shows up in
 * the channel it affects. The last test covers the fixed style tokens, which resolve by a dark
 * flag.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Spaces/SpaceGradient.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneCore/Spaces/PadTheme.h"

using namespace morvane;

namespace {
// Sets no key, wheel or dark variant; tests that depend on one add it afterwards.
SpaceTheme themeOf(std::vector<std::string> colors, double intensity, std::string appearance) {
    SpaceTheme t;
    t.colors = std::move(colors);
    t.intensity = intensity;
    t.noise = 0.1;
    t.appearance = std::move(appearance);
    return t;
}
// Channels come out of floating-point mixing and get a tolerance, but alpha must be exactly 1:
// tones are opaque.
void expectColor(const StyleColor& c, double r, double g, double b, const std::string& what) {
    EXPECT_NEAR(c.r, r, 1e-4) << what;
    EXPECT_NEAR(c.g, g, 1e-4) << what;
    EXPECT_NEAR(c.b, b, 1e-4) << what;
    EXPECT_EQ(c.a, 1) << what;
}
}  // namespace

TEST(StyleHexColor, ReadsSixDigitsWithOptionalHashAndTrimmedSpaces) {
    RGBComponents expected{28 / 255.0, 36 / 255.0, 43 / 255.0};
    // Trimming covers tabs and the no-break space, but not a newline, which the rejected list
    // below includes.
    for (const char* text : {"#1c242b", "1C242B", " #1C242B\t", "\u00A0#1C242B"}) EXPECT_EQ(HexColor::components(text), expected) << text;
    for (const char* text : {"#1C2", "##1C242B", "#1C242BFF", "#1C242G", "\n#1C242B", ""})
        EXPECT_FALSE(HexColor::components(text).has_value()) << text;
    // For a grey all channels are equal, so the luminance is the channel itself: 0x73 = 115.
    EXPECT_NEAR(*HexColor::luminance("#737373"), 115 / 255.0, 1e-9);
    EXPECT_FALSE(HexColor::luminance("nope").has_value());
}

TEST(StyleSpaceTheme, DecodesWithDefaultsAndDropsBrokenParts) {
    auto empty = Json::object().get<SpaceTheme>();
    EXPECT_EQ(empty.colors, (std::vector<std::string>{"#1C242B", "#3A3660"}));
    EXPECT_EQ(empty.intensity, 0.8);
    EXPECT_EQ(empty.noise, 0.15);
    EXPECT_EQ(empty.appearance, "auto");
    EXPECT_FALSE(empty.vibrant || empty.solid || empty.accent || empty.dark || empty.key || empty.wheel);
    std::vector<std::string> keys;
    auto encoded = empty.toJson();
    for (auto& [k, v] : encoded.items()) keys.push_back(k);
    // Optional parts that are unset are left out of the JSON rather than written as null, and the
    // keys keep this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"colors", "intensity", "noise", "appearance", "vibrant", "solid"}));

    // The dark variant lacks an intensity and the wheel name is not a known one, so each becomes
    // nullopt while the rest of the theme still loads. An unknown appearance is kept as text; it
    // neither follows the system nor counts as light.
    auto broken = Json::parse(R"({"colors":["#000000"],"dark":{"colors":["#111111"]},"wheel":"complementary","appearance":"sepia"})").get<SpaceTheme>();
    EXPECT_FALSE(broken.dark.has_value());
    EXPECT_FALSE(broken.wheel.has_value());
    EXPECT_EQ(broken.appearance, "sepia");
    EXPECT_FALSE(broken.followsSystem());
    EXPECT_EQ(broken.resolved(true), broken);
    EXPECT_FALSE(SpaceTheme::isLight(broken.appearance, true));

    // A value of the wrong type is an error, unlike a missing one, which takes its default.
    EXPECT_THROW(Json::parse(R"({"intensity":"high"})").get<SpaceTheme>(), JsonDecodingError);
    auto variant = Json::parse(R"({"colors":["#111111"],"intensity":0.4})").get<SpaceTheme::Variant>();
    // A variant without noise gets 0, not the 0.15 a whole theme starts with.
    EXPECT_EQ(variant.noise, 0);

    auto full = Json::parse(R"({"colors":["#101010"],"intensity":0.3,"noise":0.2,"appearance":"auto","key":["#101010"],"wheel":"complimentary",
                               "dark":{"colors":["#222222"],"intensity":0.7}})").get<SpaceTheme>();
    EXPECT_EQ(Json::parse(full.toJson().dump()).get<SpaceTheme>(), full);
}

TEST(StyleSpaceTheme, DarknessAndResolving) {
    // The cut-off lies between 0x72 (114 / 255, about 0.447) and 0x73 (about 0.451). An empty list
    // counts as not dark.
    EXPECT_FALSE(themeOf({"#737373"}, 0.5, "auto").isDark());
    EXPECT_TRUE(themeOf({"#727272"}, 0.5, "auto").isDark());
    EXPECT_FALSE(themeOf({}, 0.5, "auto").isDark());
    auto keyed = themeOf({"#101010"}, 0.5, "light");
    keyed.key = std::vector<std::string>{"#101010"};
    // The colours decide here, even though the stored appearance says light.
    EXPECT_TRUE(keyed.isDark());

    auto light = themeOf({"#EEEEEE"}, 0.5, "light");
    light.key = std::vector<std::string>{"#EEEEEE"};
    light.wheel = SpaceThemeWheel::analogous;
    auto following = SpaceTheme::following(light, themeOf({"#111111"}, 0.9, "dark"));
    // Night takes its colours from the dark variant and still has a key, but loses the wheel,
    // which the variant does not have. Day keeps both and drops the variant, so a resolved theme
    // no longer follows the system.
    auto night = following.resolved(true);
    EXPECT_EQ(night.appearance, "dark");
    EXPECT_EQ(night.colors, (std::vector<std::string>{"#111111"}));
    EXPECT_TRUE(night.key.has_value());
    EXPECT_FALSE(night.wheel.has_value());
    auto day = following.resolved(false);
    EXPECT_EQ(day.appearance, "light");
    EXPECT_TRUE(day.key && day.wheel && !day.dark);
    // With no dark variant the colours choose the appearance, so a dark system does not make this
    // theme dark.
    EXPECT_EQ(themeOf({}, 0.5, "auto").resolved(true).appearance, "light");

    EXPECT_DOUBLE_EQ(SpaceTheme::solidAlpha(0.5), 0.465);
    EXPECT_DOUBLE_EQ(SpaceTheme::solidAlpha(3), 0.74);
    auto vibrant = themeOf({"#101010"}, 0.5, "dark");
    vibrant.vibrant = true;
    EXPECT_FALSE(vibrant.drawnOverMaterial());
    // Having a key is what counts, even an empty one.
    vibrant.key = std::vector<std::string>{};
    EXPECT_TRUE(vibrant.drawnOverMaterial());
    EXPECT_EQ(SpaceTheme::presets().size(), 10u);
    EXPECT_EQ(SpaceTheme::presets()[0].colors, (std::vector<std::string>{"#1C242B", "#3A3660"}));
}

TEST(StyleSpaceGradient, SamplesInOklab) {
    SpaceGradient::RGBA black{0, 0, 0, 1}, white{1, 1, 1, 1};
    // With two colours, a count below three gives back just the two ends.
    for (int count : {0, 1, 2}) EXPECT_EQ(SpaceGradient::samples({black, white}, count), (std::vector<SpaceGradient::RGBA>{black, white}));
    auto three = SpaceGradient::samples({black, white}, 3);
    ASSERT_EQ(three.size(), 3u);
    // Halfway between black and white Oklab lightness is 0.5; cubed, that is 0.125 in linear
    // light, or about 0.3886 once encoded as sRGB. Mixing the sRGB values directly would give 0.5.
    EXPECT_NEAR(three[1].r, 0.3886, 1e-3);
    EXPECT_NEAR(three[1].b, 0.3886, 1e-3);
    SpaceGradient::RGBA red{1, 0, 0, 1};
    EXPECT_EQ(SpaceGradient::color({black, red, white}, 1), white);
    EXPECT_EQ(SpaceGradient::color({black, red, white}, 0.5), red);
    EXPECT_EQ(SpaceGradient::color({black, red, white}, 2), white);
    EXPECT_EQ(SpaceGradient::color({black, red, white}, -1), black);
    EXPECT_EQ(SpaceGradient::axis(300, 100).second, (SpaceGradient::Point{152, 152}));
    // The point is projected onto the diagonal from the origin to (152, 152): (150 + 50) / (2 *
    // 152) = 0.658. The far corner would reach 400 / 304, so it is held at 1.
    EXPECT_NEAR(SpaceGradient::position(150, 50, 300, 100), 0.658, 1e-3);
    EXPECT_EQ(SpaceGradient::position(300, 100, 300, 100), 1);
    // The same axis for a unit square that is stretched to 300 by 100. Projecting the centre there
    // gives (0.5 * 0.912 + 0.5 * 0.304) / (0.912² + 0.304²) = 0.658, matching position above.
    EXPECT_NEAR(SpaceGradient::unitEnd(300, 100).x, 0.912, 1e-9);
    EXPECT_NEAR(SpaceGradient::unitEnd(300, 100).y, 0.304, 1e-9);
    // An empty area has no axis to divide by, so fixed values are returned instead.
    EXPECT_EQ(SpaceGradient::unitEnd(0, 0), (SpaceGradient::Point{1, 1}));
    EXPECT_EQ(SpaceGradient::position(0, 0, 0, 0), 0);
}

TEST(StyleTone, WeightsBoostsAndNeutrals) {
    // Bright on dark is held at 0.16 + 0.22 a.
    expectColor(*PadTheme::tone("#FFFFFF", 0.85, true), 0.347 + 0.075 * 0.653, 0.347 + 0.066 * 0.653, 0.347 + 0.09 * 0.653, "white on dark");
    expectColor(*PadTheme::tone("#FFFFFF", 0.85, false), 1, 1, 1, "white on light");
    // 0.62 exactly: no boost, full weight.
    expectColor(*PadTheme::tone("#3A3660", 0.62, false), 0x3A / 255.0, 0x36 / 255.0, 0x60 / 255.0, "0.62");
    // Above 1 behaves as 1: saturation × 1.836, capped.
    EXPECT_EQ(PadTheme::tone("#804040", 1.5, false), PadTheme::tone("#804040", 1, false));
    // The largest channel stays at 128 while the two lower ones drop from 64 to 10.
    expectColor(*PadTheme::tone("#804040", 1.5, false), 128 / 255.0, 10 / 255.0, 10 / 255.0, "boosted");
    // Below 0 behaves as 0: a quarter of the colour.
    expectColor(*PadTheme::tone("#000000", -0.3, false), 0.99 * 0.75, 0.98 * 0.75, 0.97 * 0.75, "negative, light");
    // With the intensity held at 0 the weight is 0.16, and the dark neutral fills the other 0.84:
    // red is 0.16 + 0.063 = 0.223.
    expectColor(*PadTheme::tone("#FFFFFF", -0.3, true), 0.16 + 0.075 * 0.84, 0.16 + 0.066 * 0.84, 0.16 + 0.09 * 0.84, "negative, bright on dark");
    EXPECT_FALSE(PadTheme::tone("nope", 0.5, false).has_value());
}

TEST(StyleTone, ColorsAndStopsOfAThemeList) {
    for (bool dark : {false, true}) {
        for (auto colors : {std::vector<std::string>{}, std::vector<std::string>{"bad", "#12"}}) {
            PadTheme theme(themeOf(colors, 0.5, dark ? "dark" : "light"), false);
            double grey = dark ? 0.09 : 0.96;
            // A list with no readable colour falls back to one grey, so there is always something
            // to draw.
            EXPECT_EQ(theme.colors(), (std::vector<StyleColor>{{grey, grey, grey, 1}}));
            EXPECT_EQ(theme.stops(), (std::vector<PadTheme::Stop>{{{grey, grey, grey, 1}, 0}, {{grey, grey, grey, 1}, 1}}));
        }
    }
    // The system is dark here, but the stored light appearance wins, so the tones below are
    // computed for light.
    PadTheme skipping(themeOf({"#112233", "nope", "#445566"}, 0.7, "light"), true);
    auto tones = skipping.colors();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0], *PadTheme::tone("#112233", 0.7, false));
    EXPECT_EQ(tones[1], *PadTheme::tone("#445566", 0.7, false));
    auto stops = skipping.stops();
    // Two colours are sampled at nine evenly spaced points, since plain interpolation between only
    // two stops would not follow the Oklab curve.
    ASSERT_EQ(stops.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(stops[i].location, double(i) / 8);
    EXPECT_EQ(stops.front().color, tones[0]);

    PadTheme one(themeOf({"#445566"}, 0.7, "light"), false);
    // A single colour is repeated at both ends, which keeps the stop list a valid gradient.
    EXPECT_EQ(one.stops(), (std::vector<PadTheme::Stop>{{one.colors()[0], 0}, {one.colors()[0], 1}}));

    // The window's theme is dark in both system appearances.
    EXPECT_TRUE(PadTheme(PadTheme::firstSpace(), false).dark);
    EXPECT_TRUE(PadTheme(PadTheme::firstSpace(), true).dark);
    EXPECT_FALSE(PadTheme(themeOf({"#FFFFFF"}, 0.5, "light"), true).dark);
    EXPECT_TRUE(PadTheme(themeOf({"#FFFFFF"}, 0.5, "auto"), true).dark == false);  // a bright auto theme resolves light
}

TEST(StyleTokens, InkAndTokensFollowTheAppearance) {
    EXPECT_EQ(MorvaneStyle::ink(1.0).resolve(true), StyleColor::white(1));
    // On dark, 0.5 is raised slightly to 0.51; on light the opacity is used as given.
    EXPECT_DOUBLE_EQ(MorvaneStyle::ink(0.5).resolve(true).a, 0.51);
    EXPECT_EQ(MorvaneStyle::ink(0.5).resolve(false), StyleColor::hex(0x2A1E33, 0.5));
    EXPECT_EQ(MorvaneStyle::accentSoft.resolve(true), StyleColor::hex(0x7A4FD6, 0.26));
    EXPECT_EQ(MorvaneStyle::card.resolve(false), StyleColor::white());
    // Equal ends let the colours wrap around without a visible seam.
    EXPECT_EQ(PadShell::rainbow.front(), PadShell::rainbow.back());
    EXPECT_EQ(StyleColor::hex(0x7A4FD6, 0.5).css(), "rgba(122,79,214,0.5)");
}
