/*
 * Checks how scrolls, wheel ticks, mouse buttons, keys and swipes become moves between spaces, and
 * what clicks on sidebar rows do. ScrollGestureAxis and WheelSpaceSwitch keep state between calls,
 * so their checks replay event sequences in time order. The rest are decisions made from the
 * arguments alone, where neighbouring checks often change a single flag to show which rule wins.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/SidebarRowPress.h"
#include "MorvaneCore/Sidebar/SpaceSwitching.h"

namespace morvane {
namespace {

using Phase = ScrollGestureAxis::Phase;
using Route = ScrollGestureAxis::Route;
using Target = WheelSpaceSwitch::Target;

TEST(SpaceSwitching, ScrollGesturesKeepOneAxis) {
    ScrollGestureAxis axis;
    // The first movement is mostly sideways (5 against 1) and locks the gesture to up. The lock
    // outlives the end of the touch, because momentum events may follow, and is dropped once the
    // momentum ends.
    EXPECT_EQ(axis.route(Phase::began, Phase::none, 5, 1), Route::up);
    EXPECT_EQ(axis.route(Phase::changed, Phase::none, 0, 20), Route::up);
    EXPECT_EQ(axis.route(Phase::ended, Phase::none, 0, 20), Route::up);
    EXPECT_EQ(axis.route(Phase::none, Phase::changed, 0, 20), Route::up);
    EXPECT_EQ(axis.route(Phase::none, Phase::ended, 0, 20), Route::up);
    EXPECT_EQ(axis.route(Phase::none, Phase::changed, 0, 20), Route::own);  // the lock was cleared
    EXPECT_EQ(axis.route(Phase::none, Phase::none, 0, 3), Route::own);

    ScrollGestureAxis still;
    // A start without movement picks no axis; the first real movement, 4 against 1, does.
    EXPECT_EQ(still.route(Phase::began, Phase::none, 0, 0), Route::own);
    EXPECT_EQ(still.route(Phase::changed, Phase::none, 4, 1), Route::up);
    EXPECT_EQ(still.route(Phase::changed, Phase::none, 0, 9), Route::up);
}

TEST(SpaceSwitching, WheelStepsAndTargets) {
    WheelSpaceSwitch wheel;
    // Two ticks of -0.6 only 0.03 apart add up to -1.2 and make one step. The next step has to
    // wait: 10.2 is 0.17 after it and too soon, 10.29 is 0.26 after it and passes.
    EXPECT_EQ(wheel.step(-0.6, false, 10.00), 0);
    EXPECT_EQ(wheel.step(-0.6, false, 10.03), 1);
    EXPECT_EQ(wheel.step(-2, false, 10.2), 0);  // cooling down
    EXPECT_EQ(wheel.step(-2, false, 10.29), 1);
    WheelSpaceSwitch apart;
    // These two would add up to 1.8, but a pause of 0.06 discards the first. The third comes 0.01
    // after the second, so they do add up.
    EXPECT_EQ(apart.step(0.9, false, 1), 0);
    EXPECT_EQ(apart.step(0.9, false, 1.06), 0);
    EXPECT_EQ(apart.step(0.9, true, 1.07), 1);  // inverted, positive

    EXPECT_EQ(WheelSpaceSwitch::pagingDelta(3, 1, false), 3);
    // A vertical delta counts for paging when the last flag is set; otherwise just the horizontal
    // one does.
    EXPECT_EQ(WheelSpaceSwitch::pagingDelta(0, 5, true), 5);
    EXPECT_FALSE(WheelSpaceSwitch::pagingDelta(0, 5, false));
    EXPECT_FALSE(WheelSpaceSwitch::sidebarLines(true, true, 5, 0, 1, false));
    EXPECT_EQ(WheelSpaceSwitch::sidebarLines(true, false, 5, 0, 1, false), 1);

    // Stepping back from the first space opens the library if the last flag allows it, and
    // otherwise does nothing. menuTarget wraps around instead: from 0 of 3 back to 2, and from 2
    // on to 0. With a single space there is nowhere to go in either.
    EXPECT_EQ(WheelSpaceSwitch::target(-1, 0, 3, false, true), Target{Target::Kind::openLibrary});
    EXPECT_FALSE(WheelSpaceSwitch::target(-1, 0, 3, false, false));
    EXPECT_EQ(WheelSpaceSwitch::menuTarget(-1, 0, 3, false, false), Target::space(2));
    EXPECT_FALSE(WheelSpaceSwitch::target(1, 2, 3, false, true));
    EXPECT_EQ(WheelSpaceSwitch::menuTarget(1, 2, 3, false, true), Target::space(0));
    EXPECT_FALSE(WheelSpaceSwitch::target(1, 0, 1, false, true));
    EXPECT_FALSE(WheelSpaceSwitch::menuTarget(1, 0, 1, false, true));
    EXPECT_EQ(WheelSpaceSwitch::target(1, 0, 3, true, true), Target{Target::Kind::closeLibrary});
    EXPECT_FALSE(WheelSpaceSwitch::target(0, 1, 3, false, true));
}

TEST(SpaceSwitching, MouseButtonsKeysAndSwipes) {
    using namespace MouseButtonSpaceSwitch;
    EXPECT_EQ(offset(3), -1);
    EXPECT_FALSE(offset(2));
    // The extra 0x20000 bit makes the key not match, while 0x10000 below is ignored.
    EXPECT_FALSE(offset("", 124, 0x80000 | 0x20000));
    EXPECT_EQ(offset("", 124, 0x80000 | 0x10000), 1);  // caps lock aside
    // The character is enough here, whatever the key code of 0 would mean.
    EXPECT_EQ(offset("\uF702", 0, 0x80000), -1);
    EXPECT_FALSE(swipeOffset(0.5, 0));
    EXPECT_EQ(swipeOffset(0.6, 0.5), -1);
    EXPECT_EQ(action(1, true, false, true, false), Action{Action::Kind::swallow});
    EXPECT_EQ(action(-1, false, false, false, false), (Action{Action::Kind::history, -1}));
    // The two optionals are joined as booleans, so an action from either one fails the check.
    EXPECT_FALSE(action(-1, true, true, false, false) || action(-1, true, false, false, true));
}

TEST(SpaceSwitching, RowPressesAndClicks) {
    using namespace SidebarRowPress;
    EXPECT_EQ(tabClick(true, true, false, 1, false, false), (TabClick{TabClick::Kind::pick, true}));
    EXPECT_EQ(tabClick(true, false, false, 2, false, false), (TabClick{TabClick::Kind::pick, false}));
    EXPECT_EQ(tabClick(false, false, true, 1, true, true).kind, TabClick::Kind::select);
    EXPECT_EQ(tabClick(false, false, true, 1, false, false).kind, TabClick::Kind::select);
    // The same click selects without the last flag, and also when the flag before it is set. A
    // second click renames instead of opening the split.
    EXPECT_EQ(tabClick(false, false, true, 1, false, true).kind, TabClick::Kind::openInSplit);
    EXPECT_EQ(tabClick(false, false, true, 2, false, true).kind, TabClick::Kind::rename);
    EXPECT_FALSE(selectsOnPress(Row::tab, 1, false, true) || selectsOnPress(Row::split, 1, false, false));
    EXPECT_FALSE(pushesIn(Row::tab, 2) || pushesIn(Row::other, 1));
    EXPECT_TRUE(pushesIn(Row::favorite, 3));
    EXPECT_EQ(scale(Row::split), 0.992);
    // The stiffness is (10π)² and the damping 10π. For a mass of 1 that is a damping ratio of 10π
    // / (2 · 10π) = 0.5, so the spring overshoots a little before it settles.
    EXPECT_NEAR(stiffness, 986.9604401089358, 1e-9);
    EXPECT_NEAR(damping, 31.41592653589793, 1e-12);

    EXPECT_EQ(FavoriteClicks::action(2, true, 0x120000), FavoriteClick::backToPinnedPage);
    // 0x110000 is 0x100000 plus the caps lock bit, which does not stop the click from separating
    // the tab.
    EXPECT_EQ(FavoriteClicks::action(1, true, 0x110000), FavoriteClick::separateFromFavorite);
    EXPECT_EQ(FavoriteClicks::action(2, false, 0), FavoriteClick::select);
    // This differs from the next check in the last flag alone, which turns the way back to the
    // pinned page into nothing.
    EXPECT_EQ(PinnedIconClicks::action(2, true, true, false, true), PinnedIconClick::nothing);
    EXPECT_EQ(PinnedIconClicks::action(2, true, true, false, false), PinnedIconClick::backToPinnedPage);
    EXPECT_EQ(PinnedIconClicks::action(1, true, true, true, false), PinnedIconClick::separateFromPinnedTab);
    EXPECT_EQ(PinnedIconClicks::action(1, false, true, false, false), PinnedIconClick::row);
    EXPECT_FALSE(PinnedIconClicks::wentBack(PinnedIconClick::row));

    // The window is capped at 0.25, but a shorter interval is kept as it is.
    EXPECT_EQ(ToggleRowClick::renameWindow(0.5), 0.25);
    EXPECT_EQ(ToggleRowClick::renameWindow(0.2), 0.2);
    // 0.3 is past the window of 0.25, so the second click does nothing; exactly 0.25 still
    // renames. Without a measured time the click also renames.
    EXPECT_EQ(ToggleRowClick::action(2, true, true, 0.3, 0.25), ToggleRowClick{});
    EXPECT_EQ(ToggleRowClick::action(2, true, true, 0.25, 0.25), (ToggleRowClick{ToggleRowClick::Kind::rename, true}));
    EXPECT_EQ(ToggleRowClick::action(2, true, false, std::nullopt, 0.25), (ToggleRowClick{ToggleRowClick::Kind::rename, false}));
    EXPECT_EQ(ToggleRowClick::action(2, false, false, std::nullopt, 0.25).kind, ToggleRowClick::Kind::toggle);
}

}  // namespace
}  // namespace morvane
