/*
 * Checks the context menu for several picked tabs and the pin action on them. For each command id
 * the menu answers separately whether it shows, whether it is enabled and what its title is, all
 * from one Picks value; shown gathers the visible ids into sections. The cases start from the same
 * three picks and change a field or two.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/PickedTabsMenu.h"

namespace morvane {
namespace {

using PickedTabsMenu::Picks;
using Sections = std::vector<std::vector<std::string_view>>;

TEST(PickedTabsMenu, ShowsEnablesAndTitlesForThePicks) {
    const Picks three{3, false, false, false, true, false, 4};
    EXPECT_EQ(PickedTabsMenu::shown(three),
              (Sections{{"copyLinks", "share"}, {"changeIcon", "mute"}, {"openInSplitView", "duplicate", "moveTo", "newFolder"}, {"archive"}}));
    EXPECT_EQ(PickedTabsMenu::title("mute", three), "Mute");
    EXPECT_TRUE(PickedTabsMenu::isEnabled("mute", three));
    // Showing and enabling are separate: changeIcon is in the menu but greyed out.
    EXPECT_TRUE(PickedTabsMenu::shows("changeIcon", three));
    EXPECT_FALSE(PickedTabsMenu::isEnabled("changeIcon", three));
    EXPECT_TRUE(PickedTabsMenu::isEnabled("openInSplitView", three));
    EXPECT_EQ(PickedTabsMenu::title("share", three), "Share 3 Items\u2026");
    EXPECT_EQ(PickedTabsMenu::title("newFolder", three), "New Folder with 3 Items");
    EXPECT_EQ(PickedTabsMenu::title("moveTo", three), "Move to");
    EXPECT_EQ(PickedTabsMenu::title("archive", three), "Archive Tabs");

    Picks p = three;
    // Three picks exceed two panes, so the command stays visible but disabled. A pick that is
    // already in a split hides it altogether.
    p.paneLimit = 2;
    EXPECT_TRUE(PickedTabsMenu::shows("openInSplitView", p));
    EXPECT_FALSE(PickedTabsMenu::isEnabled("openInSplitView", p));
    p = three;
    p.anyInSplit = true;
    EXPECT_FALSE(PickedTabsMenu::shows("openInSplitView", p));

    p = three;
    p.count = 1;
    EXPECT_FALSE(PickedTabsMenu::shows("openInSplitView", p));
    EXPECT_EQ(PickedTabsMenu::title("share", p), "Share 1 Items\u2026");
    p.count = 12345;
    EXPECT_EQ(PickedTabsMenu::title("newFolder", p), "New Folder with 12345 Items");

    p = three;
    // Both entries of the icon and mute section disappear, and the empty section goes with them
    // instead of leaving a gap.
    p.anyEasel = true;
    p.clickedInToday = true;
    EXPECT_EQ(PickedTabsMenu::shown(p), (Sections{{"copyLinks", "share"}, {"openInSplitView", "moveTo", "newFolder"}, {"archive"}}));
    EXPECT_EQ(PickedTabsMenu::title("archive", p), "Archive Items");

    p = three;
    p.clickedInToday = true;
    EXPECT_EQ(PickedTabsMenu::shown(p).back(), (std::vector<std::string_view>{"archive", "archiveBelow"}));
    EXPECT_FALSE(PickedTabsMenu::isEnabled("archiveBelow", p));

    p = three;
    // Unmuting needs no sound, since muted tabs are what it acts on. Muting with nothing audible
    // is disabled.
    p.allMuted = true;
    p.anySound = false;
    EXPECT_EQ(PickedTabsMenu::title("mute", p), "Unmute");
    EXPECT_TRUE(PickedTabsMenu::isEnabled("mute", p));
    p.allMuted = false;
    EXPECT_EQ(PickedTabsMenu::title("mute", p), "Mute");
    EXPECT_FALSE(PickedTabsMenu::isEnabled("mute", p));

    // An id without rules of its own is shown and enabled, with the id itself as its title.
    EXPECT_EQ(PickedTabsMenu::title("pin", p), "pin");
    EXPECT_TRUE(PickedTabsMenu::shows("pin", p));
    EXPECT_TRUE(PickedTabsMenu::isEnabled("pin", p));
}

TEST(PickedTabsPin, MovesOnlyTheRowsNotYetInTheTargetState) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random();
    const std::vector<PickedTabsPin::Pick> picks{{a, true}, {b, false}, {c, true}};
    // The flag is the present state and the result holds its opposite: false gives a target of
    // true, and only b is not there yet. With true, a and c move, listed in reverse order of the
    // picks.
    EXPECT_EQ(PickedTabsPin::moves(picks, false), (PickedTabsPin::Moves{true, {b}}));
    EXPECT_EQ(PickedTabsPin::moves(picks, true), (PickedTabsPin::Moves{false, {c, a}}));
    EXPECT_EQ(PickedTabsPin::moves({}, true), (PickedTabsPin::Moves{false, {}}));
}

}  // namespace
}  // namespace morvane
