/*
 * Checks when a floating sidebar must stay out and where the popup of its site controls is
 * anchored. staysOut combines independent reasons: a reveal by key, an open address, and a popup
 * that is either awaited until a deadline or already placed against the panel. The current time is
 * passed in, so the deadline is tested without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Sidebar/FloatingSidebarKeepOut.h"

namespace morvane {
namespace {

TEST(FloatingSidebarKeepOut, WhatKeepsTheSidebarOut) {
    const Date now = dateFromReferenceSeconds(1000);
    EXPECT_FALSE(FloatingSidebarKeepOut{}.staysOut(now));
    EXPECT_TRUE((FloatingSidebarKeepOut{.revealedByKey = true}).staysOut(now));
    EXPECT_TRUE((FloatingSidebarKeepOut{.addressOpen = true}).staysOut(now));

    FloatingSidebarKeepOut awaiting{.popupAwaitedUntil = now + std::chrono::seconds(1)};
    EXPECT_TRUE(awaiting.staysOut(now));
    // The deadline itself no longer counts: at exactly now + 1 s the wait is over.
    EXPECT_FALSE(awaiting.staysOut(now + std::chrono::seconds(1)));

    // Once the popup has arrived, its place decides. The panel ends at x = 100; an anchor at 100.5
    // still counts as belonging to it, while 101.5 does not.
    FloatingSidebarKeepOut arrived{.popupAnchor = Point{100.5, 50}, .panelFrame = Rect{0, 0, 100, 500}, .popupAwaitedUntil = now + std::chrono::hours(1)};
    EXPECT_TRUE(arrived.popupArrived());
    EXPECT_TRUE(arrived.staysOut(now));
    arrived.popupAnchor = Point{101.5, 50};
    EXPECT_FALSE(arrived.staysOut(now));  // the awaited time no longer matters
    arrived.panelFrame.reset();
    arrived.popupAnchor = Point{50, 50};
    EXPECT_FALSE(arrived.staysOut(now));

    // A held reveal ends when the point is inside the given frame: (50, 50) lies in the 100 by 100
    // frame, (150, 50) does not. Without a frame it goes on holding.
    EXPECT_TRUE(FloatingSidebarKeepOut::revealHolds(true, {50, 50}, std::nullopt));
    EXPECT_FALSE(FloatingSidebarKeepOut::revealHolds(true, {50, 50}, Rect{0, 0, 100, 100}));
    EXPECT_TRUE(FloatingSidebarKeepOut::revealHolds(true, {150, 50}, Rect{0, 0, 100, 100}));
    EXPECT_FALSE(FloatingSidebarKeepOut::revealHolds(false, {150, 50}, std::nullopt));
}

TEST(FloatingSidebarKeepOut, SiteControlsPopupAnchor) {
    // x is the frame's right edge, 10 + 30 = 40, and y is the separate last argument, not taken
    // from the frame.
    EXPECT_EQ(SiteControlsPopupAnchor::fromSidebar(false, false, Rect{10, 0, 30, 20}, 64.0), (Point{40, 64}));
    EXPECT_FALSE(SiteControlsPopupAnchor::fromSidebar(true, false, Rect{10, 0, 30, 20}, 64.0));
    EXPECT_FALSE(SiteControlsPopupAnchor::fromSidebar(false, true, Rect{10, 0, 30, 20}, 64.0));
    EXPECT_FALSE(SiteControlsPopupAnchor::fromSidebar(false, false, std::nullopt, 64.0));
    // The middle of the frame is 10 + 30 / 2 = 25. A frame in first place wins over the later one,
    // and the plain number serves only when no frame is given.
    EXPECT_EQ(SiteControlsPopupAnchor::buttonMidX(std::nullopt, std::nullopt, Rect{10, 0, 30, 20}, 7), 25);
    EXPECT_EQ(SiteControlsPopupAnchor::buttonMidX(Rect{0, 0, 10, 10}, std::nullopt, Rect{10, 0, 30, 20}, 7), 5);
    EXPECT_EQ(SiteControlsPopupAnchor::buttonMidX(std::nullopt, std::nullopt, std::nullopt, 7), 7);
}

}  // namespace
}  // namespace morvane
