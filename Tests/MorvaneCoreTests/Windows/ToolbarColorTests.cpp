/*
 * These tests cover the choice of a toolbar colour from a page's colours and from a screenshot.
 * ToolbarSample first picks a small patch at the top right, beside the scrollbar, then averages
 * its RGBA pixels into a hex colour. Input that cannot be used gives no value instead of a guess.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MorvaneCore/Windows/ToolbarColor.h"

namespace morvane {
namespace {

TEST(ToolbarColor, PicksThePagesColour) {
    // A readable first colour wins. An unreadable one falls back to the second and then the third,
    // but with the first two absent the third is not used.
    EXPECT_EQ(ToolbarColor::hex("#ffffff", std::nullopt, "#000000"), "#ffffff");
    EXPECT_FALSE(ToolbarColor::hex(std::nullopt, std::nullopt, "#f0f0f0"));
    EXPECT_EQ(ToolbarColor::hex("nope", std::nullopt, "#101010"), "#101010");
    EXPECT_EQ(ToolbarColor::hex("nope", "#123456", "#101010"), "#123456");
    // An absent or unreadable colour counts as light.
    EXPECT_TRUE(ToolbarColor::isLight(std::nullopt) && ToolbarColor::isLight("zz"));
    EXPECT_FALSE(ToolbarColor::isLight("#808080"));
    EXPECT_EQ(ToolbarColor::hover(false), (ToolbarColor::Fill{1, 0.1}));
}

TEST(ToolbarColor, SamplesAPatchOfTheScreenshot) {
    using ToolbarSample::Patch;
    // The patch is 2 by 12 points, here 4 by 24 pixels. The scrollbar takes 15 * 2 = 30, so x is
    // 2000 - 30 - 4 = 1966.
    EXPECT_EQ(ToolbarSample::patch(2000, 1200, 2, 15), (Patch{1966, 0, 4, 24}));
    // Half a pixel of width is raised to 1, so the patch is never empty.
    EXPECT_EQ(ToolbarSample::patch(2000, 1200, 0.25, 0), (Patch{1999, 0, 1, 3}));
    EXPECT_FALSE(ToolbarSample::patch(2000, 1200, 0, 0));
    // The scrollbar's 30 pixels exceed the image width of 20. The next call fails on height, with
    // 24 rows needed and 10 present.
    EXPECT_FALSE(ToolbarSample::patch(20, 1200, 2, 15));
    EXPECT_FALSE(ToolbarSample::patch(2000, 10, 2, 0));
    EXPECT_FALSE(ToolbarSample::patch(2000, 1200, 1e300, 0));

    const std::vector<std::uint8_t> two{10, 20, 30, 255, 11, 21, 31, 0};
    // Each channel is averaged and rounded up from the half: 10.5 gives 11, or 0B. The differing
    // alpha bytes have no influence.
    EXPECT_EQ(ToolbarSample::hex(two), "#0B151F");
    EXPECT_FALSE(ToolbarSample::hex(std::vector<std::uint8_t>{1, 2, 3}));

    // A 10 × 30 screenshot: the patch at scale 1 without a scrollbar is x 8, 2 wide, 12 high.
    std::vector<std::uint8_t> shot(10 * 30 * 4, 0);
    // Only the expected patch is coloured, so a sample taken one pixel outside it would darken the
    // average.
    for (int y = 0; y < 12; ++y)
        for (int x = 8; x < 10; ++x) {
            shot[4 * (x + 10 * y)] = 0xAB;
            shot[4 * (x + 10 * y) + 2] = 0x10;
        }
    EXPECT_EQ(ToolbarSample::hex(shot, 10, 30, 1, 0), "#AB0010");
    // One byte short of width * height * 4 is refused rather than read past its end.
    EXPECT_FALSE(ToolbarSample::hex(std::span(shot).first(shot.size() - 1), 10, 30, 1, 0));
    EXPECT_FALSE(ToolbarSample::hex(shot, 1, 30, 1, 0));

    EXPECT_TRUE(ToolbarSample::readsOnlyTheCanvas("#FFFFFF", "#ffffff", ""));
    // A third colour equal to the sample could have produced it as well, so the sample no longer
    // points to the canvas alone. Letter case is ignored in the comparison with the second colour.
    EXPECT_FALSE(ToolbarSample::readsOnlyTheCanvas("#FFFFFF", "#ffffff", "#FFFFFF"));
    EXPECT_TRUE(ToolbarSample::readsOnlyTheCanvas("#FFFFFF", "#ffffff", "#000000"));
    EXPECT_FALSE(ToolbarSample::readsOnlyTheCanvas("#FFFFFE", "#ffffff", std::nullopt));
}

}  // namespace
}  // namespace morvane
