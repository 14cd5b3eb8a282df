/*
 * Checks the rules that decide whether a peek closes at once or first asks for confirmation. A
 * close attempt and the hold already pending go into a pure function whose result is the next hold
 * to wait on, with an empty result meaning that the close goes ahead. A small state machine for
 * Escape feeds the same holds: it remembers the time of a press while the page has its turn, and
 * the page's answer must quote that time. The remaining tests cover who owns the veil, and the
 * looks, springs and command names of the controls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Windows/PeekClose.h"
#include "MorvaneCore/Windows/PeekControls.h"

namespace morvane {
namespace {

using Kind = PeekCloseAttempt::Kind;
using PeekCloseHolds::after;

// The arguments of after are the attempt, the hold already pending and whether media input is
// active. An empty result lets the close proceed, so a confirmed close shows up here as nullopt
// rather than as a hold.
TEST(PeekCloseHold, SecondAttemptConfirmsAndMediaAsksFirst) {
    const auto button = PeekCloseAttempt::of(Kind::closeButton);
    EXPECT_EQ(after(button, std::nullopt, true), PeekCloseHold::mediaInput);
    EXPECT_EQ(after(button, PeekCloseHold::mediaInput, true), std::nullopt);
    EXPECT_EQ(after(button, std::nullopt, false), std::nullopt);
    for (Kind k : {Kind::background, Kind::closeShortcut, Kind::swipe})
        EXPECT_EQ(after(PeekCloseAttempt::of(k), std::nullopt, true), PeekCloseHold::mediaInput);
    // A swipe or a background click does not count as the confirming second attempt for media: the
    // same hold comes back and the peek stays open. The close button and the close shortcut do
    // confirm it.
    EXPECT_EQ(after(PeekCloseAttempt::of(Kind::swipe), PeekCloseHold::mediaInput, true), PeekCloseHold::mediaInput);
    EXPECT_EQ(after(PeekCloseAttempt::of(Kind::background), PeekCloseHold::mediaInput, true), PeekCloseHold::mediaInput);
    EXPECT_EQ(after(PeekCloseAttempt::of(Kind::closeShortcut), PeekCloseHold::mediaInput, true), std::nullopt);
    EXPECT_EQ(after(PeekCloseAttempt::escape(false), std::nullopt, true), std::nullopt);  // Escape does not ask about media
    EXPECT_EQ(after(PeekCloseAttempt::escape(true), std::nullopt, false), PeekCloseHold::escape);
    EXPECT_EQ(after(PeekCloseAttempt::escape(true), PeekCloseHold::escape, false), std::nullopt);
    EXPECT_EQ(after(PeekCloseAttempt::escape(false), PeekCloseHold::mediaInput, true), std::nullopt);
    // A pending Escape hold does not block other ways of closing. With no media in use, a
    // background click closes straight through it.
    EXPECT_EQ(after(PeekCloseAttempt::of(Kind::background), PeekCloseHold::escape, false), std::nullopt);

    EXPECT_EQ(PeekCloseHolds::timeout(PeekCloseHold::escape), 1);
    EXPECT_EQ(PeekCloseHolds::timeout(PeekCloseHold::mediaInput), 10);
    EXPECT_EQ(PeekCloseHolds::help(PeekCloseHold::mediaInput), "Hang up");
    // The width is the 30 that textMinX gives for the same size, plus the 50 passed in, plus 8
    // more: 30 + 50 + 8 = 88.
    EXPECT_EQ(PeekCloseHolds::pillWidth(50, {34, 33}), 88);
    EXPECT_EQ(PeekCloseHolds::textMinX({34, 33}), 30);
}

TEST(PeekEscapePresses, ThePageGetsEscapeFirst) {
    EXPECT_TRUE(PeekEscapePresses::isEscape(53, 0));
    // Some modifier flags disqualify the press while others are ignored, so the flags must be
    // masked, not compared with zero.
    EXPECT_FALSE(PeekEscapePresses::isEscape(53, 0x80000));
    EXPECT_FALSE(PeekEscapePresses::isEscape(53, 0x20000));
    EXPECT_TRUE(PeekEscapePresses::isEscape(53, 0x10000));   // Caps Lock
    EXPECT_TRUE(PeekEscapePresses::isEscape(53, 0x800000));  // function
    EXPECT_FALSE(PeekEscapePresses::isEscape(36, 0));

    PeekEscapePresses presses;
    // The first press returns false, which leaves it to the page, and its time is stored as the
    // key that a later answer must match.
    EXPECT_FALSE(presses.beforePage(10.0, std::nullopt, false));
    EXPECT_EQ(presses.waiting(), 10.0);
    EXPECT_FALSE(presses.beforePage(10.1, std::nullopt, true));  // a key repeat changes nothing
    EXPECT_TRUE(presses.beforePage(10.2, std::nullopt, false));  // a second press
    EXPECT_EQ(presses.waiting(), std::nullopt);

    EXPECT_FALSE(presses.beforePage(10.0, std::nullopt, false));
    // A mismatched time must leave the waiting press in place, since the answer for 10.0 is still
    // accepted on the next line. That accepted answer uses the press up, so repeating it gives
    // false.
    EXPECT_FALSE(presses.pageKept(9.0, std::nullopt));  // an answer for another press
    EXPECT_TRUE(presses.pageKept(10.0, std::nullopt));
    EXPECT_FALSE(presses.pageKept(10.0, std::nullopt));

    EXPECT_TRUE(presses.beforePage(11, PeekCloseHold::escape, false));  // a pending confirmation takes it at once
    EXPECT_FALSE(presses.beforePage(12, std::nullopt, false));
    // The hold passed in makes the result false, yet the waiting press is cleared all the same, so
    // the same answer cannot count later.
    EXPECT_FALSE(presses.pageKept(12, PeekCloseHold::mediaInput));
    EXPECT_EQ(presses.waiting(), std::nullopt);
    EXPECT_FALSE(presses.beforePage(13, std::nullopt, false));
    // Leaving the page forgets the waiting press, so an answer for 13 that arrives late has
    // nothing to match.
    presses.pageLeft();
    EXPECT_FALSE(presses.pageKept(13, std::nullopt));
}

TEST(PeekVeil, HasOneOwnerAndEndedPeeksNeverTakeIt) {
    const UUID a = UUID::random(), b = UUID::random();
    PeekVeil veil;
    EXPECT_FALSE(veil.isOn());
    // show reports whether ownership changed: a second call by the owner gives false, and another
    // id takes the veil over without the first one hiding it.
    EXPECT_TRUE(veil.show(a));
    EXPECT_FALSE(veil.show(a));
    EXPECT_TRUE(veil.show(b));
    EXPECT_EQ(veil.owner(), b);
    // Hiding by an id that has lost the veil changes nothing, so a late hide from a cannot uncover
    // the veil that b holds.
    EXPECT_FALSE(veil.hide(a));
    EXPECT_TRUE(veil.show(a));
    EXPECT_TRUE(veil.end(a));
    EXPECT_FALSE(veil.isOn());
    // Ended ids are remembered. Without that, a late show from a finished peek would bring the
    // veil back with nobody left to hide it.
    EXPECT_FALSE(veil.show(a));
    EXPECT_FALSE(veil.isOn());
    EXPECT_FALSE(veil.end(b));  // b did not hold it, but ends all the same
    EXPECT_FALSE(veil.show(b));
}

TEST(PeekControls, LooksSpringsAndShortcuts) {
    EXPECT_EQ(PeekControlLook::of(false, false), (PeekControlLook{0, 1, 0.2, 4}));
    EXPECT_EQ(PeekControlLook::of(true, false), (PeekControlLook{1, 1, 0.3, 6}));
    EXPECT_EQ(PeekControlLook::of(false, true), (PeekControlLook{0, 0.95, 0.2, 4}));
    // The second flag wins for the last value: it falls back to 4 even though the first flag alone
    // raises it to 6, while the 0.3 is kept.
    EXPECT_EQ(PeekControlLook::of(true, true), (PeekControlLook{1, 0.95, 0.3, 4}));
    // These are the values of a unit-mass spring with response 0.15 and damping ratio 0.95: (2π /
    // 0.15)² ≈ 1754.6 and 2 × 0.95 × 2π / 0.15 ≈ 79.6.
    EXPECT_NEAR(PeekControlLook::hoverSpring.stiffness(), 1754.6, 0.05);
    EXPECT_NEAR(PeekControlLook::hoverSpring.damping(), 79.6, 0.05);
    EXPECT_NEAR(PeekCloseHolds::spring.stiffness(), std::pow(2 * M_PI / 0.25, 2), 1e-9);

    EXPECT_EQ(PeekControls::pressed("closeTab"), PeekControl::close);
    EXPECT_EQ(PeekControls::pressed("closeWindow"), PeekControl::close);
    EXPECT_EQ(PeekControls::pressed("promoteLittleWindow"), PeekControl::expand);
    // Command names match exactly, with no trimming and no case folding.
    EXPECT_EQ(PeekControls::pressed("closeTab "), std::nullopt);
    EXPECT_EQ(PeekControls::pressed("CloseTab"), std::nullopt);
    EXPECT_EQ(enumFromRaw<PeekControl>("addToSplit"), PeekControl::addToSplit);
    EXPECT_EQ(enumFromRaw<PeekControl>("add To Split"), std::nullopt);

    EXPECT_TRUE(PeekBrowserWindowActions::goesToBrowserWindow("recentTabAllSpacesBackward", true));
    // Both the command name and the flag have to agree: a recent-tab command with false stays
    // here, and so does newTab with true.
    EXPECT_FALSE(PeekBrowserWindowActions::goesToBrowserWindow("recentTab", false));
    EXPECT_FALSE(PeekBrowserWindowActions::goesToBrowserWindow("newTab", true));
}

}  // namespace
}  // namespace morvane
