/*
 * Checks the geometry and the timing of a peek as pure functions of rectangles and elapsed time.
 * An area yields the card, the card yields the button column, and the animation functions blend
 * between a source rectangle and that card. Coordinates grow upwards, so a card's top is its y
 * plus its height, and the expected numbers depend on that.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/PeekLayout.h"

namespace morvane {
namespace {

using namespace PeekLayout;

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.width, want.width, 1e-9);
    EXPECT_NEAR(got.height, want.height, 1e-9);
}

TEST(PeekLayout, CardButtonsAreasAndBackdrop) {
    // The card takes 80% of the width, centred, and leaves 12 above and below: 1200 × 0.8 = 960, x
    // = 240 + 120 = 360, height = 800 − 24 = 776. At a height of 20 that would be −4, so it is
    // clamped to 0.
    EXPECT_EQ(card(Rect{240, 0, 1200, 800}), (Rect{360, 12, 960, 776}));
    EXPECT_EQ(card(Rect{240, 0, 1200, 20}).height, 0);
    const Rect c{360, 12, 960, 776};  // top 788, right 1320
    // Buttons start 13 right of the card and 7 below its top: 788 − 7 − 33 = 748. Each next one is
    // 33 + 10.5 lower, which makes the column 3 × 33 + 2 × 10.5 = 120 tall.
    EXPECT_EQ(buttons(c), (std::vector<Rect>{{1333, 748, 34, 33}, {1333, 704.5, 34, 33}, {1333, 661, 34, 33}}));
    EXPECT_EQ(column(c), (Rect{1333, 661, 34, 120}));
    EXPECT_EQ(area({1440, 900}, 300, std::nullopt), (Rect{300, 0, 1140, 900}));
    // An end at 200 lies before the start at 300, so the width is clamped to 0 instead of turning
    // negative.
    EXPECT_EQ(area({1440, 900}, 300, 200.0).width, 0);
    // The margin of 3 applies at the outer edges but not where the area meets a given boundary:
    // here x runs from 200 to 997, and on the next line from 3 to 900.
    EXPECT_EQ(dismissArea({0, 0, 1000, 800}, 200, std::nullopt), (Rect{200, 3, 797, 794}));
    EXPECT_EQ(dismissArea({0, 0, 1000, 800}, 0, 900.0), (Rect{3, 3, 897, 794}));
    // The card is scaled to the frame's width, 480 / 960 = 0.5, and pinned to its top, so the 388
    // of height reaches below the frame to y = −88.
    EXPECT_EQ(content({0, 0, 480, 300}, c), (Rect{0, 300 - 388, 480, 388}));
    EXPECT_EQ(content({0, 0, 480, 300}, Rect{0, 0, 0, 100}), (Rect{0, 200, 0, 100}));  // scale 1
    // The column keeps its offset from the top, scaling its sideways offset and size.
    expectRect(column(column(c), c, Rect{600, 400, 480, 388}), {1080 + 6.5, 788 - 7 - 60, 17, 60});
    EXPECT_EQ(backdrop(true, true), (Backdrop{0.28, 1}));
    EXPECT_EQ(backdrop(true, false), (Backdrop{0.28, 0.985}));
    EXPECT_EQ(backdrop(false, false), Backdrop{});
    // Scaling by 0.5 about (100, 50) needs an offset of (1 − 0.5) × 100 = 50 and 25, which leaves
    // that point where it was.
    EXPECT_EQ(backdropTransform(0.5, {100, 50}, {0, 0}), (Transform{0.5, 0, 0, 0.5, 50, 25}));
}

TEST(PeekLayout, CurvesAndMotion) {
    EXPECT_GT(Curve::easeOut()(0.5), 0.5);
    EXPECT_EQ(Curve::close()(-3), 0);
    EXPECT_EQ(Curve::close()(7), 1);
    EXPECT_EQ(Curve::easeOutCubic()(0), 0);
    EXPECT_EQ((Curve{0.3, 0.7, 0.5, 1}(1)), 1);

    const Rect from{100, 500, 80, 20}, to{360, 12, 960, 776};
    const auto start = opening(from, to, 0);
    EXPECT_EQ(start.frame, from);
    EXPECT_EQ(start.sourceOpacity, 1);
    EXPECT_EQ(start.buttonsOpacity, 0);
    // Times at and past the duration must both land on the final state, so a late frame cannot
    // overshoot.
    for (double t : {openDuration, 1.0}) {
        const auto end = opening(from, to, t);
        expectRect(end.frame, to);
        EXPECT_EQ(end.sourceOpacity, 0);
        EXPECT_EQ(end.buttonsOpacity, 1);
    }
    // A zero duration goes straight to the end, with no division by zero, and a negative elapsed
    // time holds the start.
    expectRect(closing(to, from, 0, 0).frame, from);
    EXPECT_EQ(closing(to, from, -1, 0).frame, to);
    // 0.1 of 0.2 is half the time, so the eased value at 0.5 drives both progress arguments of
    // frame.
    const double r = Curve::close()(0.5);
    expectRect(closing(to, from, 0.1, 0.2).frame, frame(to, from, r, r));
    // Short durations are raised to 0.16, while longer ones pass through unchanged.
    EXPECT_EQ(closeDuration(0.1), 0.16);
    EXPECT_EQ(closeDuration(0.3), 0.3);
}

}  // namespace
}  // namespace morvane
