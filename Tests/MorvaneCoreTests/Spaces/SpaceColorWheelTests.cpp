/*
 * Exercises the colour pad, which maps hex strings to hue, saturation and brightness in Display P3
 * and back, and the preset pages built on the same colours. The first knob fixes the hue and the
 * harmony places the others at set angles from it, so adding or dragging a knob recomputes the
 * rest. Preset tests cover the page lookup, the swatch names and the theme given to a new space.
 * The last test links the two halves by comparing the stored brand triads with computed ones.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Spaces/SpaceColorPresets.h"
#include "MorvaneCore/Spaces/SpaceColorWheel.h"
#include "MorvaneCore/Spaces/SpaceThemeVariants.h"

namespace morvane {
namespace {

using Colours = std::vector<std::string>;
using SpaceColorWheel::Knob;

TEST(SpaceColorWheel, ConvertsThroughDisplayP3AndBack) {
    for (const auto& hex : SpaceColorPresets::brand()) {
        auto p3 = SpaceColorWheel::padHSB(hex);
        // The match is exact, so the P3 values must keep enough precision for the rounding in
        // padHex to land on the same byte again.
        EXPECT_EQ(SpaceColorWheel::padHex(p3.hue, p3.saturation, p3.brightness), hex);
    }
    // Grey is a special case: its saturation is 0, for which the formula below would give 178, yet
    // it sits at distance 0.
    EXPECT_EQ(SpaceColorWheel::padDistance("#808080"), 0);
    EXPECT_NEAR(SpaceColorWheel::padDistance("#F25E6B"), (1 - SpaceColorWheel::padHSB("#F25E6B").saturation) * 178, 1e-12);
    EXPECT_EQ(SpaceColorWheel::padSaturation(0), 1);
    // 1 - 170 / 178 is about 0.045, which is raised to the floor of 0.1; halfway out, 1 - 89 / 178
    // = 0.5.
    EXPECT_EQ(SpaceColorWheel::padSaturation(170), 0.1);
    EXPECT_NEAR(SpaceColorWheel::padSaturation(89), 0.5, 1e-12);
}

TEST(SpaceColorWheel, HarmoniesPlaceAddAndRemoveKnobs) {
    // Five knobs are asked for but a harmony has no more than three angles.
    EXPECT_EQ(SpaceColorWheel::offsets(SpaceThemeWheel::analogous, 5), (std::vector<double>{0, 40, -40}));
    EXPECT_EQ(SpaceColorWheel::offsets(SpaceThemeWheel::complimentary, 2), (std::vector<double>{0, 180}));
    // The third knob changes the second one's angle too: 180 splits into 150 and 210.
    EXPECT_EQ(SpaceColorWheel::offsets(SpaceThemeWheel::complimentary, 3), (std::vector<double>{0, 150, 210}));
    EXPECT_TRUE(SpaceColorWheel::offsets(SpaceThemeWheel::analogous, 0).empty());
    // An index past the end takes the angle of the third analogous knob.
    EXPECT_EQ(SpaceColorWheel::offset(7), -40);

    // The Brand triads are the analogous harmony of each brand colour, to a channel step.
    auto triad = SpaceColorWheel::adding({"#F25E6B", "#000000"}, SpaceThemeWheel::analogous);
    EXPECT_EQ(triad.key, (Colours{"#F25E6B", "#EAAF5A", "#F25EC3"}));
    EXPECT_EQ(triad.wheel, SpaceThemeWheel::analogous);
    auto pair = SpaceColorWheel::adding({"#F25E6B"}, SpaceThemeWheel::analogous);
    EXPECT_EQ(pair.key.size(), 2u);
    // Going from one knob to two switches the wheel to complimentary, although analogous was
    // passed in.
    EXPECT_EQ(pair.wheel, SpaceThemeWheel::complimentary);
    // A grey has no hue to turn, so the key comes back as it was.
    EXPECT_EQ(SpaceColorWheel::adding({"#808080"}, SpaceThemeWheel::analogous).key, Colours{"#808080"});
    EXPECT_FALSE(SpaceColorWheel::canAdd(Colours{"#808080"}));
    // This overload takes a count, and three knobs is already full.
    EXPECT_FALSE(SpaceColorWheel::canAdd(3));

    EXPECT_TRUE(SpaceColorWheel::removing({"#F25E6B"}, SpaceThemeWheel::analogous).empty());
    // The knob added last is the one that goes.
    EXPECT_EQ(SpaceColorWheel::removing({"#F25E6B", "#EAAF5A", "#F25EC3"}, SpaceThemeWheel::analogous),
              (Colours{"#F25E6B", "#EAAF5A"}));

    // Dragging the second knob turns the harmony so that knob lands where it was dropped.
    auto p3 = SpaceColorWheel::padHSB("#F25E6B");
    // The second knob stands at +40, so dropping it at hue + 40 puts the first back at its own
    // hue. Both blacks are overwritten by the harmony.
    auto turned = SpaceColorWheel::placed({"#F25E6B", "#000000", "#000000"}, 1, p3.hue + 40, p3.saturation,
                                          SpaceThemeWheel::analogous);
    EXPECT_EQ(turned, (Colours{"#F25E6B", "#EAAF5A", "#F25EC3"}));
    // An empty key has no brightness to keep, so the new first knob gets 0.95.
    EXPECT_EQ(SpaceColorWheel::placed({}, 0, 0, 1, SpaceThemeWheel::analogous),
              (Colours{SpaceColorWheel::padHex(0, 1, 0.95)}));
    // Index 9 does not exist in a one-colour key and acts as the first knob. #111111 has a
    // brightness of 17 / 255, about 0.07, which is raised to 0.2 so that the picked hue can be
    // seen.
    EXPECT_EQ(SpaceColorWheel::placed({"#111111"}, 9, 0, 1, SpaceThemeWheel::analogous),
              (Colours{SpaceColorWheel::padHex(0, 1, 0.2)}));

    std::vector<Knob> knobs{{{0, 0}, 10}, {{5, 0}, 10}};
    // The point lies inside both knobs, 3 from the first and 2 from the second, and the second
    // takes it.
    EXPECT_EQ(SpaceColorWheel::grabbedKnob({3, 0}, knobs), 1);
    EXPECT_EQ(SpaceColorWheel::grabbedKnob({-9, 0}, knobs), 0);
    // A point outside every knob still yields the first one.
    EXPECT_EQ(SpaceColorWheel::grabbedKnob({100, 100}, knobs), 0);
}

TEST(SpaceColorPresets, PagesAndNewSpaceThemes) {
    // The lookup ignores letter case.
    EXPECT_EQ(SpaceColorPresets::page({"#f25e6b"}), 0);
    EXPECT_EQ(SpaceColorPresets::page({"#F25E6B", "#EAAF5A", "#F25EC3"}), 1);
    EXPECT_FALSE(SpaceColorPresets::page({"#123456"}));
    // For colours on no page the count decides: two give analogous, one gives complimentary.
    EXPECT_EQ(SpaceColorPresets::wheel({"#123456", "#654321"}), SpaceThemeWheel::analogous);
    EXPECT_EQ(SpaceColorPresets::wheel({"#123456"}), SpaceThemeWheel::complimentary);
    EXPECT_EQ(SpaceColorPresets::wheel({"#F25E6B", "#EAAF5A", "#F25EC3"}), SpaceThemeWheel::analogous);
    EXPECT_EQ(SpaceColorPresets::pages()[0].name(0), "ColorPickerBrand1");
    // Names count from 1 while indices count from 0, so index 8 is the ninth swatch.
    EXPECT_EQ(SpaceColorPresets::pages()[4].name(8), "ColorPickerGreyscale9");
    EXPECT_EQ(SpaceColorPresets::pages()[1].swatches()[3], (Colours{"#F25E6B", "#EAAF5A", "#F25EC3"}));

    auto first = SpaceColorPresets::newSpaceTheme(0);
    // The index wraps after nine themes, so 9 gives the same theme as 0.
    EXPECT_EQ(first, SpaceColorPresets::newSpaceTheme(9));
    EXPECT_EQ(first.key, Colours{"#F2EAE4"});
    EXPECT_EQ(first.appearance, "auto");
    EXPECT_FALSE(first.wheel.has_value());
    // Rebuilds the expected theme from a light and a dark half; the key is set afterwards because
    // equality covers it too.
    auto joined = SpaceTheme::following(SpaceThemeVariants::light({"#F2EAE4"}, 0.8, 0),
                                        SpaceThemeVariants::picked({"#F2EAE4"}, 0.8, 0, "dark"));
    joined.key = Colours{"#F2EAE4"};
    EXPECT_EQ(first, joined);
    EXPECT_EQ(SpaceColorPresets::newSpaceTheme(3).key, Colours{"#F25E6B"});
}

// Stored Brand triads agree with the computed analogous triad to within one channel step.
TEST(SpaceColorPresets, BrandTriadsMatchTheirHarmony) {
    // The result is dereferenced unchecked, so the inputs must be readable hex colours.
    auto channels = [](const std::string& hex) { return *HexColor::components(hex); };
    for (std::size_t i = 0; i < 9; ++i) {
        auto p3 = SpaceColorWheel::padHSB(SpaceColorPresets::brand()[i]);
        auto triad = SpaceColorWheel::set(p3.hue, p3.saturation, p3.brightness, 3, SpaceThemeWheel::analogous);
        for (auto [stored, computed] : {std::pair{SpaceColorPresets::brandPairs()[i], triad[1]},
                                        std::pair{SpaceColorPresets::brandThirds()[i], triad[2]}}) {
            auto a = channels(stored), b = channels(computed);
            // One channel step is 1 / 255, so a limit of 1.5 steps accepts a rounding difference
            // of one and rejects two.
            EXPECT_NEAR(a.r, b.r, 1.5 / 255) << stored << " " << computed;
            EXPECT_NEAR(a.g, b.g, 1.5 / 255) << stored << " " << computed;
            EXPECT_NEAR(a.b, b.b, 1.5 / 255) << stored << " " << computed;
        }
    }
}

}  // namespace
}  // namespace morvane
