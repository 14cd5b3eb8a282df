/*
 * These tests check what a toolbar contains and how it gives way when room is short.
 * ToolbarComposition turns a set of facts about the pane into ordered items for the left and right
 * side, and the table compares whole lists, so order counts as much as presence. The second test
 * covers the room plan, the number of extensions to hide and the keyboard rules.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/Toolbar.h"

namespace morvane {
namespace {

using Item = ToolbarComposition::Item;
using C = Item::Case;
using Kind = ToolbarComposition::Kind;
using Facts = ToolbarComposition::Facts;

Item p(C c) { return Item::plain(c); }

TEST(Toolbar, CompositionForEachKindOfPane) {
    struct Case {
        const char* what;
        Facts facts;
        std::vector<Item> left, right;
        bool reloadMenu;
    };
    // Facts are filled by position, here and in the table, so reordering their fields would
    // silently change the meaning of the rows.
    Facts normal{Kind::normal, false, false, SidebarSide::left, true, false, true, false, false, {"ext"}, true, false};
    // The split rows are built from the normal facts, so each differs only in the flags set here.
    // Losing focus in a split removes the reload button and the extensions; hovering brings them
    // back, with the split options and close buttons in place of the one that adds a split.
    Facts quiet = normal;
    quiet.inSplit = true;
    quiet.focusedPane = false;
    Facts hovered = quiet;
    hovered.hovered = true;
    // The sidebar button sits at the outer edge of its side: first on the left, last on the right.
    // Developer tools also put the extensions button before the pinned items, where the other rows
    // have it after them.
    const std::vector<Case> cases = {
        {"a normal page, sidebar hidden on the left", normal,
         {p(C::toggleSidebar), Item::back(true), Item::forward(false), Item::reload(false, true)},
         {p(C::translate), Item::pinned("ext"), p(C::extensions), p(C::addSplit)}, true},
        {"the same page in a quiet split pane", quiet, {Item::back(true), Item::forward(false)}, {p(C::closePane)}, false},
        {"a hovered, unfocused split pane", hovered, {Item::back(true), Item::forward(false), Item::reload(false, true)},
         {p(C::translate), Item::pinned("ext"), p(C::extensions), p(C::splitOptions), p(C::closePane)}, true},
        {"an empty focused pane", Facts{Kind::emptyPane, true, false, SidebarSide::left, true}, {Item::back(false), Item::forward(false)},
         {p(C::closePane)}, false},
        {"no tab, sidebar shown", Facts{Kind::noTab, false, true, SidebarSide::left, false, false, false, false, false, {"a", "b"}},
         {Item::back(false), Item::forward(false), Item::reload(false, false)},
         {Item::pinned("a"), Item::pinned("b"), p(C::extensions), p(C::addSplit)}, false},
        {"developer tools, sidebar hidden on the right",
         Facts{Kind::developer, false, false, SidebarSide::right, false, false, false, false, false, {"x"}, false, true}, {},
         {p(C::copyURL), p(C::divider), p(C::console), p(C::network), p(C::inspect), p(C::blockedPopups), p(C::extensions),
          Item::pinned("x"), p(C::addSplit), p(C::toggleSidebar)}, false},
    };
    for (const auto& c : cases) {
        // The row's description is attached to each failure, since the expectations themselves do
        // not tell which row is running.
        SCOPED_TRACE(c.what);
        const auto made = ToolbarComposition::make(c.facts);
        EXPECT_EQ(made.left, c.left);
        EXPECT_EQ(made.right, c.right);
        EXPECT_EQ(made.reloadMenu, c.reloadMenu);
    }
    // A kept composition, made again for other facts, is what a fresh one would be.
    ToolbarComposition kept;
    // The first pass leaves items behind in kept, and the second runs backwards so that rows
    // follow other neighbours than before. Anything that make fails to clear from the previous
    // facts shows up as a difference.
    for (const auto& c : cases) ToolbarComposition::make(c.facts, kept);
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
        ToolbarComposition::make(it->facts, kept);
        EXPECT_EQ(kept, ToolbarComposition::make(it->facts)) << it->what;
    }
    // At 204 all three pinned items fit. Just below that all three go at once, not one by one,
    // while the copy and extensions buttons stay.
    EXPECT_EQ(ToolbarComposition::urlFieldAccessories({"a", "b", "c"}, 204),
              (std::vector<Item>{Item::pinned("a"), Item::pinned("b"), Item::pinned("c"), p(C::copyURL), p(C::extensions)}));
    EXPECT_EQ(ToolbarComposition::urlFieldAccessories({"a", "b", "c"}, 203.9), (std::vector<Item>{p(C::copyURL), p(C::extensions)}));
}

TEST(Toolbar, RoomPlanExtensionFitAndKeys) {
    EXPECT_EQ(ToolbarRoom::plan({30, 40}, 28, 20, 300, 200), (ToolbarRoom::Plan{2, true, false}));
    EXPECT_EQ(ToolbarRoom::plan({}, std::nullopt, 20, 300, 90), (ToolbarRoom::Plan{0, false, true}));
    // Compared with the first call there is a third width of 50 and 260 instead of 300. The count
    // stays at 2, but the first flag is lost.
    EXPECT_EQ(ToolbarRoom::plan({30, 40, 50}, 28, 20, 260, 200), (ToolbarRoom::Plan{2, false, false}));
    // The result equals a default-constructed Plan, so the defaults of that type are part of what
    // is checked here.
    EXPECT_EQ(ToolbarRoom::plan({30}, 28, 20, 100, 200), ToolbarRoom::Plan{});

    // The needed width shrinks by whatever hiding frees: 100 with nothing hidden, 70 once all
    // three tens are.
    auto wanted = [](double freed) { return 100 - freed; };
    EXPECT_EQ(ToolbarExtensionFit::hiddenCount({}, wanted, 500), 0);
    EXPECT_EQ(ToolbarExtensionFit::hiddenCount({10, 10}, wanted, 50), 0);  // needed(0) ≥ room
    // 100 is below 200, and hiding only lowers it, to 70 at the end, so the result is all three.
    EXPECT_EQ(ToolbarExtensionFit::hiddenCount({10, 10, 10}, wanted, 200), 3);

    // On macOS the character 0x03 comes from the keypad's Enter key, so it presses a button as
    // Return does.
    EXPECT_TRUE(ToolbarKeyboard::presses(" ", false, false, false) && ToolbarKeyboard::presses("\r", false, false, false) &&
                ToolbarKeyboard::presses("\x03", false, false, false));
    // The same space that pressed above no longer does once the first flag is set.
    EXPECT_FALSE(ToolbarKeyboard::presses("a", false, false, false) || ToolbarKeyboard::presses(" ", true, false, false));
    EXPECT_FALSE(ToolbarKeyboard::tabStops(false, true) || ToolbarKeyboard::takesFocus(true, true));
}

}  // namespace
}  // namespace morvane
