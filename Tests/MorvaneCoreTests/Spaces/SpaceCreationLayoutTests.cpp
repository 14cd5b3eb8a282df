/*
 * Fixes the geometry and motion of the space creation page with exact numbers. Layout turns a page
 * size into frames for each row, and its width classes decide how texts and pills are arranged.
 * The swipe functions turn a drag into a pull and a decision to leave, while the animation
 * functions are plain curves over time. Most frames are compared with exact equality, so a changed
 * margin or rounding shows up here at once.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "MorvaneCore/Spaces/SpaceCreationLayout.h"

namespace morvane {
namespace {

using SpaceGeometry::Rect;
namespace Layout = SpaceCreationLayout;
namespace Animation = SpaceCreationAnimation;

TEST(SpaceCreationLayout, FramesForWideAndNarrowPages) {
    // Rows keep 13.5 on each side, so 240 - 27 = 213. The second argument counts text lines of
    // 16.5: two make the 33-high block and put the field at 128 + 33 + 28 = 189, while one line
    // lifts it to 172.5 below.
    auto wide = Layout::frames({240, 600}, 2, false);
    EXPECT_EQ(wide, (Layout::Frames{{88, 37, 64, 41}, {0, 98, 240, 20}, {13.5, 128, 213, 33}, {13.5, 189, 213, 35},
                                    {21, 197.5, 18, 18}, {13.5, 230, 213, 36}, {13.5, 273, 213, 36}, {13.5, 316, 213, 36},
                                    {13.5, 520.5, 213, 35.5}, {13.5, 567, 213, 20}}));
    auto narrow = Layout::frames({180, 500}, 1, true);
    EXPECT_EQ(narrow.picture.x, 58);
    EXPECT_EQ(narrow.field.y, 172.5);
    EXPECT_EQ(narrow.profile, (Rect{13.5, 213.5, 153, 60}));
    EXPECT_EQ(narrow.search.height, 60);
    EXPECT_EQ(Layout::frames({181, 500}, 0, false).picture.x, 59);  // 58.5 rounds away from zero
    // 20 - 27 is negative, so the width stops at 0.
    EXPECT_EQ(Layout::frames({20, 500}, 1, false).field.width, 0);

    using Layout::Density;
    // The widths 228 and 191 are the first of their class; one less falls to the next narrower
    // one.
    EXPECT_EQ(Layout::density(228), Density::wide);
    EXPECT_EQ(Layout::density(227), Density::medium);
    EXPECT_EQ(Layout::density(191), Density::medium);
    EXPECT_EQ(Layout::density(190), Density::narrow);
    EXPECT_EQ(Layout::subtitle(Density::narrow), "Separate your tabs for life, work, projects, and more.");
    EXPECT_TRUE(Layout::stacksPills(Density::narrow));
    EXPECT_EQ(Layout::rowLabelInsetOf(Density::medium), 16);

    // Label 40, gap 7.5, pill 40 and inset 12.5 add up to exactly 100, which still fits.
    EXPECT_TRUE(Layout::pillFits(100, 40, 40, 12.5));
    EXPECT_FALSE(Layout::pillFits(100, 40, 40, 13));
    // The pill ends at 100 - 10 = 90 and may not start before 40 + 7.5 = 47.5, so the wanted 80
    // shrinks to 42.5. Its top is (36 - 21.5) / 2 = 7.25.
    EXPECT_EQ(Layout::pillFrame({100, 36}, 40, 80, 10, false), (Rect{47.5, 7.25, 42.5, 21.5}));
    EXPECT_EQ(Layout::pillFrame({30, 36}, 40, 80, 10, false).width, 0);
    // When stacked, the pill fills the row less 8 on each side and ignores the label and wanted
    // widths.
    EXPECT_EQ(Layout::pillFrame({100, 60}, 40, 80, 10, true), (Rect{8, 29, 84, 23}));
}

TEST(SpaceCreationLayout, SwipeAndAnimationCurves) {
    // A width of 0 gives no pull instead of a division by zero.
    EXPECT_EQ(SpaceCreationSwipe::pull(50, 0), 0);
    EXPECT_EQ(SpaceCreationSwipe::pull(500, 200), 1);
    struct Leave {
        double pull, velocity;
        bool leaves;
    };
    // Speed can overrule distance both ways: a backward flick keeps the page at 0.6, and a forward
    // one leaves at 0.3 but not without any pull.
    for (auto c : std::vector<Leave>{{0.3, 1, true}, {0.3, -1, false}, {0.6, 0.5, true}, {0.6, -0.9, false}, {0, 2, false}})
        EXPECT_EQ(SpaceCreationSwipe::leaves(c.pull, c.velocity), c.leaves) << c.pull << " " << c.velocity;

    // The height overshoots: 40 rises to 110.6 at 0.5 and settles at 79. At 0.25 it is halfway,
    // (40 + 110.6) / 2 = 75.3, and at 0.75 it is (110.6 + 79) / 2 = 94.8. Times outside the curve
    // hold its end values.
    EXPECT_NEAR(Animation::height(0.25), 75.3, 1e-12);
    EXPECT_NEAR(Animation::height(0.5), 110.6, 1e-12);
    EXPECT_NEAR(Animation::height(0.75), 94.8, 1e-12);
    EXPECT_EQ(Animation::height(2), 79);
    EXPECT_EQ(Animation::height(-1), 40);
    EXPECT_NEAR(Animation::pictureOpacity(0.465), 0.7, 1e-12);
    EXPECT_EQ(Animation::pictureOpacity(1.2), 0);
    EXPECT_NEAR(Animation::cardOpacity(0.355), 0.25, 1e-12);
    EXPECT_NEAR(Animation::cardOpacity(0.5), 0.75, 1e-12);
    EXPECT_NEAR(Animation::cardOpacity(1.86), 0.5, 1e-12);
    EXPECT_EQ(Animation::cardOpacity(2), 0);
    EXPECT_EQ(Animation::drop(0.3), 0);
    EXPECT_NEAR(Animation::drop(1.4), 0.998, 1e-3);
    // The turn follows the drop, with a full drop equal to half a turn.
    EXPECT_NEAR(Animation::turn(1.4), Animation::drop(1.4) * M_PI, 1e-12);
    EXPECT_EQ(Animation::settled(1, 0), 0);
    // The card is centred both ways, (100 - 62.5) / 2 = 18.75 and (100 - 79) / 2 = 10.5, and 79 is
    // the height at which the curve above ends.
    EXPECT_EQ(Animation::cardFrame({100, 100}), (Rect{18.75, 10.5, 62.5, 79}));
}

}  // namespace
}  // namespace morvane
