#include <gtest/gtest.h>

#include "MorvaneCore/Import/ZodThemeImport.h"

namespace morvane {
namespace {

using Colours = std::vector<std::string>;

Json colour(double r, double g, double b) { return {{"red", r}, {"green", g}, {"blue", b}}; }

Json space(Json background, Json extra = Json::object()) {
    Json windowTheme = extra;
    windowTheme["background"] = std::move(background);
    return {{"customInfo", {{"windowTheme", windowTheme}}}};
}

Json gradientVariant(Json base, Json overlays = nullptr, bool vibrant = false, const char* appearance = nullptr) {
    Json body{{"baseColors", std::move(base)}};
    if (!overlays.is_null()) body["overlayColors"] = std::move(overlays);
    Json variant{{"isVibrant", vibrant}, {"style", {{"color", {{"_0", {{"blendedGradient", {{"_0", body}}}}}}}}}};
    if (appearance) variant["contentOverBackgroundAppearance"] = appearance;
    return variant;
}

Json single(Json variant) { return {{"single", {{"_0", std::move(variant)}}}}; }

TEST(ZodThemeImport, GradientsMixAsTheirAppearanceSays) {
    Json redBlue = Json::array({colour(1, 0, 0), colour(0, 0, 1)});
    struct Case {
        const char* what;
        Json variant;
        Colours colours;
        double intensity;
        std::string appearance;
    };
    Json green = colour(0, 1, 0);
    green["alpha"] = 0.5;
    Json clear = colour(0, 1, 0);
    clear["alpha"] = 0;
    for (auto& c : std::vector<Case>{
             {"light", gradientVariant(redBlue, nullptr, false, "light"), {"#E6001A", "#0000FF"}, 0.5, "light"},
             {"dark", gradientVariant(redBlue, nullptr, false, "dark"), {"#692639", "#2B2677"}, 1.0, "dark"},
             {"vibrant", gradientVariant(redBlue, nullptr, true, "light"), {"#E44D67", "#C23370"}, 0.5, "light"},
             {"overlay", gradientVariant(redBlue, Json::array({green}), false, "light"), {"#846C0F", "#0000FF"}, 0.5, "light"},
             // A clear overlay is passed over when the vibrant mix looks for one.
             {"clear overlay", gradientVariant(redBlue, Json::array({clear}), true, "light"), {"#E44D67", "#C23370"}, 0.5, "light"},
             {"one base", gradientVariant(Json::array({colour(1, 0, 0)}), nullptr, false, "light"), {"#FF0000", "#FF0000"}, 0.5, "light"},
         }) {
        auto t = ZodThemeImport::theme(space(single(c.variant)));
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->colors, c.colours) << c.what;
        EXPECT_EQ(t->intensity, c.intensity) << c.what;
        EXPECT_EQ(t->appearance, c.appearance) << c.what;
        EXPECT_EQ(t->noise, 0.15) << c.what;
        EXPECT_EQ(t->accent, "#FF0000") << c.what;
        EXPECT_FALSE(t->solid) << c.what;
        EXPECT_FALSE(t->key || t->dark || t->wheel) << c.what;
    }
}

TEST(ZodThemeImport, SingleColoursAppearancesAndFallbacks) {
    Json red{{"isVibrant", true},
             {"style", {{"color", {{"_0", {{"blendedSingleColor", {{"_0", {{"color", colour(1, 0, 0)}}}}}}}}}}}};
    auto solid = ZodThemeImport::theme(space(single(red)));
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->colors, Colours{"#FF0000"});
    EXPECT_EQ(solid->intensity, 1);
    EXPECT_EQ(solid->noise, 0);
    EXPECT_TRUE(solid->solid);
    EXPECT_FALSE(solid->vibrant);
    EXPECT_EQ(solid->appearance, "dark");  // red's luminance is under the dark bound

    Json white{{"style", {{"color", {{"_0", {{"blendedSingleColor", {{"_0", {{"color", colour(0.98, 0.98, 0.98)},
                                                                          {"modifiers", {{"intensityFactor", 0.3}, {"noiseFactor", 0.4}}}}}}}}}}}}}};
    EXPECT_EQ(ZodThemeImport::theme(space(single(white)))->appearance, "light");
    EXPECT_EQ(ZodThemeImport::theme(space(single(white)))->intensity, 0.3);
    white["contentOverBackgroundAppearance"] = "dark";
    EXPECT_EQ(ZodThemeImport::theme(space(single(white)))->appearance, "dark");

    Json both{{"appearanceBased", {{"light", white}, {"dark", red}}}};
    auto following = ZodThemeImport::theme(space(both));
    ASSERT_TRUE(following);
    EXPECT_EQ(following->appearance, "auto");
    ASSERT_TRUE(following->dark);
    EXPECT_EQ(following->dark->colors, Colours{"#FF0000"});
    auto darkOnly = ZodThemeImport::theme(space({{"appearanceBased", {{"dark", red}}}}));
    EXPECT_EQ(darkOnly->appearance, "dark");
    EXPECT_FALSE(darkOnly->dark);

    Json palette{{"primaryColorPalette", {{"midTone", colour(0, 0.5, 1)}}}};
    auto fallback = ZodThemeImport::theme(space(single({{"isVibrant", true}}), palette));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->colors, Colours{"#0080FF"});
    EXPECT_TRUE(fallback->solid);
    EXPECT_FALSE(ZodThemeImport::theme(space(single({{"isVibrant", true}}))));
}

// The other browser's file is outside data: odd shapes give the fallback or nothing, never a throw.
TEST(ZodThemeImport, OddShapesNeverThrow) {
    Json palette{{"primaryColorPalette", {{"midTone", {{"red", "1"}, {"green", true}, {"blue", 7}}}}}};
    for (const Json& background : std::vector<Json>{
             Json::array(), Json(3), {{"single", 1}}, {{"single", {{"_0", "x"}}}}, {{"appearanceBased", {{"light", 1}}}},
             single({{"style", {{"color", {{"_0", {{"blendedGradient", {{"_0", {{"baseColors", Json::array()}}}}}}}}}}}}),
             single({{"style", {{"color", {{"_0", {{"blendedGradient", {{"_0", {{"baseColors", Json::array({1, 2})}}}}}}}}}}}}),
             single({{"style", {{"color", {{"_0", {{"blendedSingleColor", {{"_0", {{"color", "red"}}}}}}}}}}}}),
             single({{"contentOverBackgroundAppearance", 5}, {"isVibrant", "yes"}, {"style", "x"}}),
         }) {
        std::optional<SpaceTheme> t;
        EXPECT_NO_THROW(t = ZodThemeImport::theme(space(background, palette))) << background.dump();
        if (t) {
            EXPECT_EQ(t->colors, Colours{"#0000FF"}) << background.dump();  // "1" and true read as 0, 7 as 1
        }
    }
    for (const Json& odd : std::vector<Json>{Json(), Json::array(), Json("x"), Json::object(), {{"customInfo", 1}},
                                             {{"customInfo", {{"windowTheme", Json::array()}}}}})
        EXPECT_FALSE(ZodThemeImport::theme(odd)) << odd.dump();
}

}  // namespace
}  // namespace morvane
