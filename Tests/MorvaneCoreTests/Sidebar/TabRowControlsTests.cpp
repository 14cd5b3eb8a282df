/*
 * Checks the layout and looks of tab rows and the small gates that decide whether a pointer event
 * counts. The layout, look and accessibility checks depend on their arguments alone. The rename
 * hint and the gates carry state from one call to the next, so each of those blocks is a sequence
 * whose order matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/PointerGates.h"
#include "MorvaneCore/Sidebar/TabRowControls.h"

namespace morvane {
namespace {

TEST(TabRowTrailing, PlacesControlsFromTheTrailingEnd) {
    using TabRowTrailing::Control;
    using TabRowTrailing::Layout;
    // The first control sits at 143 because 143 + 16 + 11 = 170, where the second starts. The text
    // begins at 30 and stops 15 before the first control: 143 - 15 - 30 = 98.
    EXPECT_EQ(TabRowTrailing::layout(200, 30, {Control(16, std::nullopt, 11), Control(20, 28, 0)}), (Layout{{143, 170}, 98}));
    EXPECT_EQ(TabRowTrailing::layout(200, 30, {Control(16, std::nullopt, 0)}), (Layout{{178}, 133}));
    // A lone control ends at 178 + 16 = 194, and without controls the text measures from there:
    // 194 - 15 - 30 = 149. At a width of 40 that would be -11, so it stops at 0.
    EXPECT_EQ(TabRowTrailing::layout(200, 30, {}), (Layout{{}, 149}));
    EXPECT_EQ(TabRowTrailing::layout(40, 30, {}), (Layout{{}, 0}));
    EXPECT_EQ(TabRowTrailing::layout(40, 30, {Control(16, std::nullopt, 0)}).textWidth, 0);
}

TEST(TabRowLooks, NewTabRowRenameHintAndAccessibility) {
    using Fill = NewTabRowLook::Fill;
    using Ink = NewTabRowLook::Ink;
    EXPECT_EQ(NewTabRowLook::of(true, true), (NewTabRowLook{Fill::selected, Ink::primary, true}));
    // Selection decides the look; hovering changes it only for a row that is not selected.
    EXPECT_EQ(NewTabRowLook::of(false, true), (NewTabRowLook{Fill::selected, Ink::primary, true}));
    EXPECT_EQ(NewTabRowLook::of(true, false), (NewTabRowLook{Fill::hover, Ink::secondary, false}));
    EXPECT_EQ(NewTabRowLook::of(false, false), (NewTabRowLook{Fill::none, Ink::secondary, false}));

    using TabTooltip::RenameHint;
    const UUID a = UUID::random(), b = UUID::random();
    std::optional<UUID> hint;
    // renameHint keeps nothing itself, so the returned item has to be fed into the next call. One
    // row holds the hint at a time, and renaming that row frees it for another.
    auto ask = [&](UUID row, bool renamed) {
        const RenameHint r = TabTooltip::renameHint(row, renamed, hint);
        hint = r.hintItem;
        return r.shows;
    };
    EXPECT_TRUE(ask(a, false));
    EXPECT_EQ(hint, a);
    EXPECT_TRUE(ask(a, false));  // the same row keeps showing it
    EXPECT_FALSE(ask(b, false));
    EXPECT_EQ(hint, a);
    EXPECT_FALSE(ask(b, true));  // another renamed row leaves the hint where it is
    EXPECT_EQ(hint, a);
    EXPECT_FALSE(ask(a, true));
    EXPECT_EQ(hint, std::nullopt);
    EXPECT_TRUE(ask(b, false));
    EXPECT_EQ(hint, b);

    using SidebarRowAccessibility::FolderAction;
    EXPECT_EQ(SidebarRowAccessibility::folderAction(true), FolderAction::collapse);
    EXPECT_EQ(SidebarRowAccessibility::folderAction(false), FolderAction::expand);
    EXPECT_EQ(rawValue(FolderAction::expand), "Expand");
    EXPECT_EQ(enumFromRaw<FolderAction>("Expand"), FolderAction::expand);
    // Raw values are matched by exact case.
    EXPECT_EQ(enumFromRaw<FolderAction>("expand"), std::nullopt);
    EXPECT_TRUE(SidebarRowAccessibility::opens(FolderAction::expand));
    EXPECT_FALSE(SidebarRowAccessibility::opens(FolderAction::collapse));
    EXPECT_TRUE(SidebarRowAccessibility::selected(true));
}

TEST(PointerGates, HoverKnobFirstAndDismissingClicks) {
    HoverGate hover;
    EXPECT_TRUE(hover.isHover({10, 20}));
    // A list change under a resting pointer must not look like hovering, so the current point is
    // remembered and refused. Moving by 0.5 opens the gate, after which even the old point counts.
    hover.listChanged({10, 20});
    EXPECT_FALSE(hover.isHover({10, 20}));
    EXPECT_FALSE(hover.isHover({10, 20}));
    EXPECT_TRUE(hover.isHover({10, 20.5}));
    EXPECT_TRUE(hover.isHover({10, 20}));  // the gate has opened

    ListKnobGate knob;
    knob.touched(0);
    EXPECT_TRUE(knob.hidden());  // a fresh gate hides on the first touch
    knob.listScrolled(100);
    EXPECT_FALSE(knob.hidden());
    // Half a unit after a scroll a touch leaves the knob visible, while a full unit after it hides
    // the knob.
    knob.touched(100.5);
    EXPECT_FALSE(knob.hidden());
    knob.touched(101);
    EXPECT_TRUE(knob.hidden());
    knob.reveal();
    EXPECT_FALSE(knob.hidden());
    // Unlike a scroll, reveal() gives no grace time: a touch at 101.1 hides the knob at once.
    knob.touched(101.1);
    EXPECT_TRUE(knob.hidden());

    EXPECT_TRUE(FirstClick::takes(true, true, false));
    EXPECT_FALSE(FirstClick::takes(true, true, true));
    EXPECT_FALSE(FirstClick::takes(false, true, false));
    EXPECT_FALSE(FirstClick::takes(true, false, false));

    DismissingClick click;
    EXPECT_FALSE(click.isClosingClick(5));
    click.panelClosed(5.0);
    EXPECT_TRUE(click.isClosingClick(5.04));
    EXPECT_FALSE(click.isClosingClick(5.0));  // consumed
    click.panelClosed(5.0);
    // The click may carry a time slightly before the close, here 0.04 earlier, and still match.
    EXPECT_TRUE(click.isClosingClick(4.96));
    click.panelClosed(5.0);
    // 0.1 is too far apart, and the failed check uses up the close as well, so the exact time no
    // longer matches afterwards.
    EXPECT_FALSE(click.isClosingClick(5.1));
    EXPECT_FALSE(click.isClosingClick(5.0));
    click.panelClosed(std::nullopt);
    EXPECT_FALSE(click.isClosingClick(5.0));
}

}  // namespace
}  // namespace morvane
