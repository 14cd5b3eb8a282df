/*
 * Checks the colour, height and visibility of the band behind the status bar, and how the screen's
 * size selects a layout class. Colours are optional strings passed through a chain of fallbacks,
 * and the class then decides sheets, bar width and carousel insets.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileScreenClass.h"
#include "MorvaneCore/Page/MobileStatusBand.h"

namespace morvane {
namespace {

using Text = std::optional<std::string>;

TEST(MobileStatusBand, FillLightContentHeightAndShown) {
    EXPECT_EQ(MobileStatusBand::fill("#112233", "#445566", false), "#112233");
    EXPECT_EQ(MobileStatusBand::fill(std::nullopt, "#445566", false), "#445566");
    EXPECT_EQ(MobileStatusBand::fill(std::nullopt, std::nullopt, false), std::nullopt);
    // A true flag overrides both colours with the fixed dark one; otherwise the first colour
    // present wins.
    EXPECT_EQ(MobileStatusBand::fill("#112233", "#445566", true), "#0E0D0F");
    EXPECT_TRUE(MobileStatusBand::lightContent("#0E0D0F"));
    EXPECT_FALSE(MobileStatusBand::lightContent("#FFFFFF"));
    EXPECT_FALSE(MobileStatusBand::lightContent("not a colour"));
    // The flag adds 22 to the inset: 47 + 22 = 69.
    EXPECT_EQ(MobileStatusBand::height(47, true), 69);
    EXPECT_EQ(MobileStatusBand::height(47, false), 47);
    struct Case { Text page, picture; bool loaded; Text expected; };
    // Until the page has loaded, the picture's colour is preferred; afterwards the page's own is.
    // Either stands in when the other is missing.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "#010203", true, "#010203"},
             {std::nullopt, "#010203", false, "#010203"},
             {"#AAAAAA", "#010203", true, "#AAAAAA"},
             {"#AAAAAA", "#010203", false, "#010203"},
             {"#AAAAAA", std::nullopt, false, "#AAAAAA"},
             {std::nullopt, std::nullopt, true, std::nullopt},
         })
        EXPECT_EQ(MobileStatusBand::tabFill(c.page, c.picture, c.loaded), c.expected) << c.page.value_or("-") << c.loaded;
    EXPECT_TRUE(MobileStatusBand::shown(true, false, false));
    EXPECT_FALSE(MobileStatusBand::shown(true, true, false) || MobileStatusBand::shown(true, false, true) ||
                 MobileStatusBand::shown(false, false, false));
}

TEST(MobileScreenClass, ClassesAndWhatFollowsFromThem) {
    using namespace MobileScreenClasses;
    EXPECT_EQ(of(599, 900, false), MobileScreenClass::phone);
    EXPECT_EQ(of(600, 900, false), MobileScreenClass::wide);
    // The shorter side decides, so 599 makes a phone in either orientation. The flag gives pad
    // whatever the size.
    EXPECT_EQ(of(900, 599, false), MobileScreenClass::phone);
    EXPECT_EQ(of(300, 300, true), MobileScreenClass::pad);
    EXPECT_FALSE(opensSheetsFull(MobileScreenClass::phone));
    EXPECT_TRUE(opensSheetsFull(MobileScreenClass::wide) && opensSheetsFull(MobileScreenClass::pad));
    EXPECT_EQ(barBand(MobileScreenClass::wide), 540);
    EXPECT_TRUE(std::isinf(barBand(MobileScreenClass::phone)) && std::isinf(barBand(MobileScreenClass::pad)));
    // The insets leave 1000 - 2 * 280 = 440 in the middle. A width of 400 has no room for that and
    // keeps the given 20.
    EXPECT_EQ(carouselInsets(MobileScreenClass::wide, 1000, {20, 20}), (std::pair<double, double>{280, 280}));
    EXPECT_EQ(carouselInsets(MobileScreenClass::wide, 400, {20, 20}), (std::pair<double, double>{20, 20}));
    EXPECT_EQ(carouselInsets(MobileScreenClass::pad, 1000, {20, 20}), (std::pair<double, double>{20, 20}));
    // The limit is exclusive: 0.019 counts as blank, 0.02 does not.
    EXPECT_TRUE(MobileSnapshot::looksBlank(0.02, 0.02, 0.019));
    EXPECT_FALSE(MobileSnapshot::looksBlank(0.02, 0.02, 0.02));
}

}  // namespace
}  // namespace morvane
