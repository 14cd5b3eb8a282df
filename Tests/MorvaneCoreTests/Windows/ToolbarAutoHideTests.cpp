/*
 * These tests check when a floating toolbar appears and goes away. Pure functions decide whether
 * it floats and classify the pointer as strip, bar or away. The tracker takes such a class
 * together with a time and returns the moment at which it wants to be ticked again, or nothing if
 * no change is pending. Times are passed in as plain numbers, so the tests need no clock.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/ToolbarAutoHide.h"

namespace morvane {
namespace {

using namespace ToolbarAutoHide;
using P = Pointer;

TEST(ToolbarAutoHide, WhenTheToolbarFloatsAndWhereThePointerIs) {
    EXPECT_TRUE(floats(true, true, 1, false, false, false));
    // Each call differs from the one above in a single argument: 2 instead of 1, then true in
    // fourth place.
    EXPECT_FALSE(floats(true, true, 2, false, false, false) || floats(true, true, 1, true, false, false));
    EXPECT_FALSE(littleWindowFloats(true, true, false, false, false, false));
    EXPECT_TRUE(peekFloats(true, true, false, false, false));
    EXPECT_FALSE(littleWindowHasBar(false, true));

    const Rect container{0, 0, 1000, 800}, card{10, 10, 980, 780};  // card top 790, container top 800
    // The strip reaches a little past the container's top of 800: 802 still counts, 805 does not.
    EXPECT_EQ(classify({100, 802}, card, container, 40, false, {}), P::strip);
    EXPECT_EQ(classify({100, 805}, card, container, 40, false, {}), P::away);
    // With false in fifth place a point 7 below the card's top is away, although it lies within
    // the 40 points that a bar would take up.
    EXPECT_EQ(classify({100, 783}, card, container, 40, false, {}), P::away);
    EXPECT_EQ(classify({100, 740}, card, container, 40, true, {}), P::bar);     // within the bar and its slack
    EXPECT_EQ(classify({100, 700}, card, container, 40, true, {}), P::away);
    // The point is far below the bar, but it lies in one of the extra rectangles, which count as
    // part of it.
    EXPECT_EQ(classify({100, 100}, card, container, 40, true, {Rect{50, 50, 200, 200}}), P::bar);
    EXPECT_EQ(classify({5, 795}, card, container, 40, true, {}), P::away);     // outside the card's columns
    EXPECT_TRUE(inRevealStrip({10, 784}, card, container));
    // The rectangle's top is 600 + 152 = 752, which meets the bar's lower edge at 790 - 40 = 750.
    EXPECT_TRUE(hangsFromBar(Rect{100, 600, 200, 152}, card, 40));
    EXPECT_FALSE(hangsFromBar(Rect{0, 600, 960, 152}, card, 40));  // as wide as the card
}

TEST(ToolbarAutoHide, TheTrackerShowsAfterADwellAndHidesAfterALeave) {
    ToolbarAutoHideTracker t;
    // Entering the strip at 10 sets a deadline 0.1 later. An early tick repeats that deadline, and
    // the tick at 10.1 shows the bar and leaves nothing pending.
    EXPECT_NEAR(t.sample(P::strip, false, 10).value_or(-1), 10.1, 1e-9);
    EXPECT_NEAR(t.tick(std::nullopt, 10.05).value_or(-1), 10.1, 1e-9);
    EXPECT_FALSE(t.tick(std::nullopt, 10.1));
    EXPECT_TRUE(t.shown());

    ToolbarAutoHideTracker forgotten;
    forgotten.sample(P::strip, false, 10);
    // Leaving before the deadline drops it. The next entry counts from its own time, 10.2 + 0.1,
    // with no credit for the earlier stay.
    EXPECT_FALSE(forgotten.sample(P::away, false, 10.05));
    EXPECT_NEAR(forgotten.sample(P::strip, false, 10.2).value_or(-1), 10.3, 1e-9);
    EXPECT_FALSE(forgotten.shown());

    ToolbarAutoHideTracker held;
    held.bringOut();
    // While held, a pointer that is away starts no countdown. Releasing the hold at 6 starts the
    // 0.35 leave delay.
    EXPECT_FALSE(held.sample(P::away, true, 5));
    EXPECT_TRUE(held.shown());
    EXPECT_NEAR(held.tick(false, 6).value_or(-1), 6.35, 1e-9);
    EXPECT_FALSE(held.tick(std::nullopt, 6.35));
    EXPECT_FALSE(held.shown());

    ToolbarAutoHideTracker focused;
    EXPECT_FALSE(focused.focus(true, 1));
    EXPECT_TRUE(focused.shown());
    // Focus keeps the bar out just as a hold does, and losing it starts the same 0.35 delay.
    EXPECT_FALSE(focused.sample(P::away, false, 2));
    EXPECT_FALSE(focused.tick(std::nullopt, 9));
    EXPECT_TRUE(focused.shown());
    EXPECT_NEAR(focused.focus(false, 7).value_or(-1), 7.35, 1e-9);
    EXPECT_FALSE(focused.focus(false, 8));  // unchanged: nothing happens
    focused.reset();
    EXPECT_EQ(focused, ToolbarAutoHideTracker{});
}

}  // namespace
}  // namespace morvane
