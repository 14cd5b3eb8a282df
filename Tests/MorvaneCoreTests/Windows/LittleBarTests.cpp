/*
 * Pins down what a chosen row does, what the back control does, and how a sideways swipe turns
 * into a direction. A swipe runs from begin through moves that add up to an end, which yields a
 * direction or nothing and returns to idle.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/LittleBar.h"

namespace morvane {
namespace {

TEST(LittleBar, RowsAndTheBackControl) {
    using LittleBarRows::Action;
    using W = CommandBarOpening::Window;
    EXPECT_EQ(LittleBarRows::action(LittleBarRows::Row::archivedPage, W::littleWindow, false), Action::loadInWindow);
    // Only the last flag differs from the call above, and it sends the page to a browser window.
    EXPECT_EQ(LittleBarRows::action(LittleBarRows::Row::archivedPage, W::littleWindow, true), Action::browserWindow);
    EXPECT_EQ(LittleBarRows::action(LittleBarRows::Row::openTab, W::peek, false), Action::browserWindow);

    using LittleWindowBack::Step;
    EXPECT_EQ(LittleWindowBack::step(true, false, true), Step::history);
    EXPECT_EQ(LittleWindowBack::step(false, true, false), Step::close);
    // Closing needs the second flag set and the third clear.
    EXPECT_EQ(LittleWindowBack::step(false, true, true), Step::none);
    EXPECT_EQ(LittleWindowBack::step(false, false, false), Step::none);
}

TEST(LittleBar, TheSidewaysSwipe) {
    using D = LittleBarSwipe::Direction;
    LittleBarSwipe swipe;
    EXPECT_FALSE(swipe.move(100, 0, false));  // no gesture began
    EXPECT_FALSE(swipe.end(false));

    swipe.begin();
    EXPECT_FALSE(swipe.move(4, 4, false));
    // Travel adds up to 8 across and 4 down, and 4 × 1.2 = 4.8 is below 8, so the swipe is taken.
    // The next move brings the sum to -60, which travelX gives as 60.
    EXPECT_TRUE(swipe.move(4, 0, false));
    EXPECT_TRUE(swipe.move(-68, 0, false));
    EXPECT_EQ(swipe.travelX(), 60);
    EXPECT_EQ(swipe.end(false), D::back);

    swipe.begin();
    EXPECT_FALSE(swipe.move(12, 10, false));  // 10 × 1.2 is not below 12
    // The refusal lasts until the next begin, although the total of 112 by 10 is clearly sideways.
    EXPECT_FALSE(swipe.move(100, 0, false));
    EXPECT_FALSE(swipe.end(false));

    swipe.begin();
    // The move's last flag reverses the direction: the same 60 means back here and forward below.
    EXPECT_TRUE(swipe.move(60, 0, true));
    EXPECT_EQ(swipe.end(false), D::back);
    swipe.begin();
    EXPECT_TRUE(swipe.move(60, 0, false));
    EXPECT_EQ(swipe.end(false), D::forward);
    swipe.begin();
    // A distance of 60 is enough, but 59.9 ends with no direction.
    EXPECT_TRUE(swipe.move(-59.9, 0, false));
    EXPECT_FALSE(swipe.end(false));
    swipe.begin();
    EXPECT_TRUE(swipe.move(-200, 0, false));
    // Passing true to end discards the swipe, however far it went.
    EXPECT_FALSE(swipe.end(true));
    EXPECT_FALSE(swipe.move(-200, 0, false));  // back to idle
}

}  // namespace
}  // namespace morvane
