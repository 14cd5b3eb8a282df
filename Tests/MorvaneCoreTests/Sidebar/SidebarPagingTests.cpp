/*
 * Checks how a drag held at the sidebar's edge turns pages, and the values behind the slide
 * between them. SidebarEdgeDrag keeps the held direction and its clock between updates, and
 * SidebarSlidePage gathers frames to measure drift, so both depend on the order of calls. The
 * presentation and motion checks depend on their arguments alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Sidebar/SidebarPaging.h"

namespace morvane {
namespace {

using D = SidebarEdgeDrag::Direction;

TEST(SidebarPaging, EdgeDragPagesWhileHeld) {
    const Rect sidebar{0, 0, 250, 600};
    // With the right edge at 250, the zone runs from 6 inside (244) to 30 outside (280); the left
    // edge mirrors this with 6 and -30.
    for (auto [x, want] : {std::pair{244.0, std::optional(D::next)}, {280.0, std::optional(D::next)}, {281.0, std::optional<D>()},
                           {6.0, std::optional(D::previous)}, {-30.0, std::optional(D::previous)}, {125.0, std::optional<D>()}})
        EXPECT_EQ(SidebarEdgeDrag::direction({x, 100}, sidebar), want) << x;
    EXPECT_FALSE(SidebarEdgeDrag::direction({244, 601}, sidebar));
    EXPECT_FALSE(SidebarEdgeDrag::direction({0, 0}, Rect{}));
    EXPECT_FALSE(SidebarEdgeDrag::target(0, 3, D::previous));
    EXPECT_FALSE(SidebarEdgeDrag::target(2, 3, D::next));
    EXPECT_EQ(SidebarEdgeDrag::target(1, 3, D::next), 2);
    // Index 5 lies outside three pages, so it has no target in spite of the backward direction.
    EXPECT_FALSE(SidebarEdgeDrag::target(5, 3, D::previous));

    SidebarEdgeDrag drag;
    // The first call starts the clock at 10, so the page turns at 10.5 and again 0.5 later.
    // Changing direction restarts the wait at 11.2, which leaves 11.6 too early and 11.7 on time.
    EXPECT_FALSE(drag.update(D::next, 10));
    EXPECT_FALSE(drag.update(D::next, 10.4));
    EXPECT_EQ(drag.update(D::next, 10.5), D::next);
    EXPECT_FALSE(drag.update(D::next, 10.9));
    EXPECT_EQ(drag.update(D::next, 11.0), D::next);
    EXPECT_FALSE(drag.update(D::previous, 11.2));
    EXPECT_FALSE(drag.update(D::previous, 11.6));
    EXPECT_EQ(drag.update(D::previous, 11.7), D::previous);
    EXPECT_FALSE(drag.update(std::nullopt, 12));
    EXPECT_EQ(drag, SidebarEdgeDrag{});
}

TEST(SidebarPaging, SlideDriftPresentationAndMotion) {
    SidebarSlidePage page;
    page.record({10, 0, 100, 10}, false);
    EXPECT_TRUE(page.isEmpty());
    // An empty page ignores a sample whose flag is false, but once 10 has been taken the false one
    // at 12 counts as well. The left edge then ranges from 7 to 12, a drift of 5.
    for (double x : {10.0, 12.0, 7.0}) page.record({x, 0, 100, 10}, x != 12.0);
    EXPECT_EQ(page.samples(), 3);
    EXPECT_EQ(page.leftEdgeDrift(), 5);
    EXPECT_EQ(page.farEdgeDrift(true), 5);
    EXPECT_EQ(SidebarSlidePage::frame({0, 0, 100, 100}, {100, 0, 200, 100}, 0.5), (Rect{50, 0, 150, 100}));
    EXPECT_TRUE(freezesPages(SidebarSlidePages::frozen));
    EXPECT_FALSE(freezesPages(sidebarSlideArcs));

    using M = SidebarPresentation::Mode;
    EXPECT_EQ(SidebarPresentation::make(true, true, false, false), (SidebarPresentation{M::docked, true}));
    EXPECT_EQ(SidebarPresentation::make(true, true, true, false), (SidebarPresentation{M::docked, false}));
    EXPECT_EQ(SidebarPresentation::make(true, true, false, true).mode, M::hidden);
    EXPECT_EQ(SidebarPresentation::make(false, false, false, false), (SidebarPresentation{M::heldOpen, false}));

    EXPECT_NEAR(SidebarMotion::progress(0), 0, 1e-15);
    EXPECT_EQ(SidebarMotion::progress(-1), SidebarMotion::progress(0));
    EXPECT_EQ(SidebarMotion::progress(std::nan("")), SidebarMotion::progress(0));
    EXPECT_NEAR(SidebarMotion::progress(0.085), 1, 1e-12);
    EXPECT_NEAR(SidebarMotion::progress(5), 1, 1e-12);
    // Half of the 0.085 run already covers about 83% of the way, so the curve is fast early and
    // slow at the end.
    EXPECT_NEAR(SidebarMotion::progress(0.0425), 0.83457, 5e-6);
}

}  // namespace
}  // namespace morvane
