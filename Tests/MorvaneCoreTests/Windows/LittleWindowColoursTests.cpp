#include <gtest/gtest.h>

#include "MorvaneCore/PageAI/AskOnPageTone.h"
#include "MorvaneCore/Windows/LittleWindowColours.h"

namespace morvane {
namespace {

RGB bytes(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }

// Through HSL and back a colour may move in its last digit.
void expectColour(const RGB& got, const RGB& want) {
    EXPECT_NEAR(got.r, want.r, 1e-12);
    EXPECT_NEAR(got.g, want.g, 1e-12);
    EXPECT_NEAR(got.b, want.b, 1e-12);
}

SpaceTheme themed(std::vector<std::string> colours, std::optional<std::string> accent = std::nullopt) {
    SpaceTheme t;
    t.colors = std::move(colours);
    t.accent = std::move(accent);
    t.appearance = "light";
    return t;
}

TEST(LittleWindowColours, ChromeTones) {
    const SpaceTheme theme = themed({"#3366CC"});
    const auto white = LittleChromeTones::make("#FFFFFF", theme, false);
    EXPECT_TRUE(white.light);
    EXPECT_EQ(white.left, RGB::white());
    EXPECT_EQ(white.right, RGB::white());
    expectColour(white.text, bytes(47, 48, 51));
    expectColour(white.padlock, bytes(233, 55, 0));

    // A quick lightness of exactly 0.6 is dark: 0.6 grey is #999999.
    EXPECT_FALSE(LittleChromeTones::make("#999999", theme, false).light);

    const auto plain = LittleChromeTones::make(std::nullopt, theme, false);
    EXPECT_EQ(plain.left, LittleChromeTones::lightStripLeft);
    EXPECT_EQ(plain.right, LittleChromeTones::lightStripRight);
    EXPECT_EQ(plain.text, bytes(47, 48, 51));
    EXPECT_GE(AskOnPageTone::contrast(plain.spaceName, bytes(253, 253, 255)), 4.5);

    const auto night = LittleChromeTones::make(std::nullopt, theme, true);
    EXPECT_EQ(night.left, LittleStripTones::stripLeft);
    EXPECT_EQ(night.right, LittleStripTones::stripRight);
    EXPECT_EQ(night.iconHover, (ToolbarColor::Fill{1, 0.05}));
    EXPECT_EQ(night.spaceName, LittleStripTones::make(theme, true).spaceName);

    const SpaceTheme bare = themed({});
    const auto bareLight = LittleChromeTones::make(std::nullopt, bare, false);
    EXPECT_NEAR(bareLight.spaceName.r, bareLight.spaceName.g, 1e-12);  // from the grey #888888
    EXPECT_EQ(LittleStripTones::make(bare, true).spaceName, RGB::white());

    const auto grey = LittleChromeTones::make("#808080", theme, false);
    EXPECT_FALSE(grey.light);
    expectColour(grey.text, RGB::white());  // stops at white though it reaches only about 3.95
    EXPECT_LT(AskOnPageTone::contrast(grey.text, grey.left), 4.5);
}

TEST(LittleWindowColours, StripColourAndTileIcons) {
    LittleStripColor strip;
    strip.sampled("#123456");
    strip.background("#FFFFFF");
    EXPECT_EQ(strip.hex(), "#123456");
    strip.committed();
    strip.background("#FFFFFF");
    EXPECT_EQ(strip.hex(), "#FFFFFF");
    strip.background("not a colour");
    EXPECT_EQ(strip.hex(), "#FFFFFF");

    EXPECT_EQ(LittleMoveMenu::iconColor("#000000"), RGB::white());
    const RGB onWhite = LittleMoveMenu::iconColor("#FFFFFF");
    EXPECT_EQ(onWhite.r, onWhite.g);
    EXPECT_GE(AskOnPageTone::contrast(onWhite, RGB::white()), 4.5);
    EXPECT_LT(AskOnPageTone::contrast({onWhite.r + 0.006, onWhite.g + 0.006, onWhite.b + 0.006}, RGB::white()), 4.5);

    // The padlock's rule tries the other way from the start when the first way cannot reach 3.
    const RGB padlock = LittleChromeTones::graphic(bytes(233, 55, 0), RGB::white(), true);
    expectColour(padlock, bytes(233, 55, 0));
    const RGB onMid = LittleChromeTones::graphic(bytes(233, 55, 0), bytes(128, 128, 128), true);
    EXPECT_GE(AskOnPageTone::contrast(onMid, bytes(128, 128, 128)), 3);
}

}  // namespace
}  // namespace morvane
