/*
 * Checks the rules behind the app's menus, its global shortcut and the tab order given to scripts.
 * Menu rows are worked out from a snapshot of facts about the selection, the tab count and the
 * window, so the same id and facts give the same title and enabled state. The other helpers choose
 * what a close command acts on, pick the first usable key chord, and merge the tabs of several
 * spaces into one list without repeats.
 */
#include <gtest/gtest.h>

#include <map>

#include "MorvaneCore/Windows/AppleScriptTabOrder.h"
#include "MorvaneCore/Windows/GlobalShortcut.h"
#include "MorvaneCore/Windows/ShellMenus.h"

namespace morvane {
namespace {

using TabsMenu::Facts;
using Selection = Facts::Selection;
using Window = Facts::Window;

TEST(ShellMenus, TabsMenuStates) {
    Facts busy{Selection::none, 0, false, false, Window::blank, true, true};
    EXPECT_TRUE(TabsMenu::state("newTab", busy).enabled);

    Facts pinned{Selection::pinned, 3, true, true, Window::incognito};
    // The title follows the selection and the enabled state also follows the window, so in a blank
    // window the row is disabled but still reads Unpin Tab.
    EXPECT_EQ(TabsMenu::state("pinTab", pinned), (TabsMenu::RowState{true, "Unpin Tab"}));
    pinned.window = Window::blank;
    EXPECT_EQ(TabsMenu::state("pinTab", pinned), (TabsMenu::RowState{false, "Unpin Tab"}));
    EXPECT_EQ(TabsMenu::state("pinTab", Facts{Selection::today}), (TabsMenu::RowState{true, "Pin Tab"}));
    EXPECT_EQ(TabsMenu::state("pinTab", Facts{}), (TabsMenu::RowState{false, "Pin Tab"}));

    // With one tab that is already selected there is nowhere to go. With nothing selected, that
    // single tab is a valid target.
    EXPECT_FALSE(TabsMenu::state("nextTab", Facts{Selection::today, 1}).enabled);
    EXPECT_TRUE(TabsMenu::state("previousTab", Facts{Selection::none, 1}).enabled);
    // The two calls differ in the window alone: incognito turns the reset off.
    EXPECT_FALSE(TabsMenu::state("resetSpaceTabs", Facts{Selection::none, 0, false, true, Window::incognito}).enabled);
    EXPECT_TRUE(TabsMenu::state("resetSpaceTabs", Facts{Selection::none, 0, false, true, Window::normal}).enabled);
    Facts little{Selection::today, 4, true, true, Window::normal, true};
    EXPECT_TRUE(TabsMenu::state("newFolder", little).enabled);
    EXPECT_FALSE(TabsMenu::state("revealTab", little).enabled || TabsMenu::state("clearToday", little).enabled);
    // Ids that this menu gives no state for return a default row.
    for (const char* id : {"promoteLittleWindow", "muteTab", "item3"}) EXPECT_EQ(TabsMenu::state(id, busy), TabsMenu::RowState{});
    EXPECT_TRUE(TabsMenu::decides("revealTab"));
    EXPECT_FALSE(TabsMenu::decides("item3"));
    EXPECT_EQ(TabsMenu::hidden().size(), 15u);
    // The name is appended as it is, so an empty one leaves the trailing space.
    EXPECT_EQ(TabsMenu::openInTitle(""), "Open in ");
}

TEST(ShellMenus, FileMenuGlobalShortcutAndScriptTabOrder) {
    const auto shown = FileMenu::shown(false);
    ASSERT_EQ(shown.size(), 5u);
    // Sections keep their own grouping, and this one holds nothing but closeWindow.
    EXPECT_EQ(shown[3], std::vector<std::string>{"closeWindow"});
    EXPECT_EQ(FileMenu::shown(true), FileMenu::sections());
    // The second flag matters once the first is true, where it picks the command bar over the
    // window. With the first false, the tab is closed although the second is set.
    EXPECT_EQ(FileMenu::closeTab(true, false), FileMenu::CloseTarget::window);
    EXPECT_EQ(FileMenu::closeTab(true, true), FileMenu::CloseTarget::commandBar);
    EXPECT_EQ(FileMenu::closeTab(false, true), FileMenu::CloseTarget::tab);
    EXPECT_EQ(enumFromRaw<FileMenu::CloseTarget>("commandBar"), FileMenu::CloseTarget::commandBar);
    EXPECT_FALSE(enumFromRaw<FileMenu::CloseTarget>("Tab"));

    using M = KeyChord::Modifiers;
    // The list is tried in order. The first chord has no key and the second has shift alone, so
    // neither can be registered, and j is chosen before l is reached.
    const std::vector<KeyChord> chords{{"", M::command}, {"k", M::shift}, {"j", M::command | M::shift}, {"l", M::control}};
    ASSERT_TRUE(GlobalShortcut::registrable(chords, true));
    EXPECT_EQ(GlobalShortcut::registrable(chords, true)->key, "j");
    EXPECT_FALSE(GlobalShortcut::registrable({{"l", M::control}}, false));
    // The result uses Carbon's own bits, not the chord's: command 256 + shift 512 = 768, and
    // option 2048 + control 4096 = 6144.
    EXPECT_EQ(GlobalShortcut::carbonModifiers({M::command | M::shift}), 768u);
    EXPECT_EQ(GlobalShortcut::carbonModifiers({M::option | M::control}), 6144u);
    EXPECT_EQ(GlobalShortcut::carbonModifiers({0x10000}), 0u);  // caps lock is not a modifier here

    const std::map<std::string, std::vector<std::string>> tabs{{"A", {"a1", "shared"}}, {"B", {"b1", "shared"}}, {"C", {"c1"}}, {"Z", {"z1", "a1"}}};
    int calls = 0;
    auto tabsOf = [&](const std::string& space) { ++calls; return tabs.at(space); };
    // The window's own space comes first, then the others in their given order, and a tab seen
    // earlier is not repeated: shared is placed by B and skipped in A.
    EXPECT_EQ(AppleScriptTabOrder::window<std::string>("B", {"A", "B", "C"}, tabsOf), (std::vector<std::string>{"b1", "shared", "a1", "c1"}));
    // B is also in the list of spaces but its tabs are fetched just once, giving three calls for
    // three spaces.
    EXPECT_EQ(calls, 3);
    // Z is missing from the list yet still leads, and its a1 removes the one from A.
    EXPECT_EQ(AppleScriptTabOrder::window<std::string>("Z", {"A", "C"}, tabsOf), (std::vector<std::string>{"z1", "a1", "shared", "c1"}));
}

}  // namespace
}  // namespace morvane
