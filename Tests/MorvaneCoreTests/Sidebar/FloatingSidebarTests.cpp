/*
 * Checks the geometry, spring and timing that reveal and hide a floating sidebar. The geometry
 * functions judge one pointer position at a time, while the dwell and off-edge types keep state
 * between samples and so depend on the order and times of the calls. Times are passed as plain
 * seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Sidebar/FloatingSidebar.h"

namespace morvane {
namespace {

using namespace FloatingSidebarGeometry;
constexpr auto inf = std::numeric_limits<double>::infinity();

TEST(FloatingSidebar, RestCornersAndStrips) {
    // The distance is held between 1 and 5: 0.4 rises to 1, and 8 and infinity fall to 5. With the
    // flag set it is 5 whatever the input.
    EXPECT_EQ(rest(0.4, false), 1);
    EXPECT_EQ(rest(8, false), 5);
    EXPECT_EQ(rest(inf, false), 5);
    EXPECT_EQ(rest(2, true), 5);
    EXPECT_EQ(cornerRadiusFor(5, 8, 10), 12);
    EXPECT_EQ(cornerRadiusFor(5, 5.5, 10), 11);
    EXPECT_EQ(cornerRadiusFor(9, 5.5, 10), 12);
    EXPECT_EQ(cornerRadiusFor(5, 5, 10), 10);

    const Rect in{0, 0, 1000, 800};
    EXPECT_TRUE(shouldReveal({8, 100}, in, false, SidebarSide::left, 7.6));
    EXPECT_FALSE(shouldReveal({8.5, 100}, in, false, SidebarSide::left, 7.6));
    EXPECT_TRUE(shouldReveal({10, 100}, in, false, SidebarSide::left, 20));
    EXPECT_FALSE(shouldReveal({6, 100}, in, true, SidebarSide::left, 20));
    EXPECT_TRUE(shouldReveal({-4, 100}, in, false, SidebarSide::left, 20));
    EXPECT_FALSE(shouldReveal({-4.5, 100}, in, false, SidebarSide::left, 20));
    // The right side is measured from the far edge: the frame spans 100 to 900, so 896 is 4 away
    // from it.
    EXPECT_TRUE(shouldReveal({896, 100}, Rect{100, 0, 800, 800}, false, SidebarSide::right, 7));

    EXPECT_FALSE(shouldHide({5000, 5000}, in, 300, 1, false, SidebarSide::left, 7));
    EXPECT_TRUE(shouldHide({5000, 5000}, in, 300, 0, false, SidebarSide::left, 7));
    EXPECT_FALSE(shouldHide({-100, 100}, in, 300, 0, false, SidebarSide::left, 7));  // off the edge
    // The limit lies 81 beyond the width of 300, and 381 itself still keeps the sidebar.
    EXPECT_FALSE(shouldHide({381, 100}, in, 300, 0, false, SidebarSide::left, 7));
    EXPECT_TRUE(shouldHide({381.5, 100}, in, 300, 0, false, SidebarSide::left, 7));
    // Each axis is judged by itself: the diagonal of (0.9, -0.9) is about 1.27, yet neither axis
    // reaches 1.
    EXPECT_FALSE(FloatingSidebarStillPointer::moved({0, 0}, {0.9, -0.9}));
    EXPECT_TRUE(FloatingSidebarStillPointer::moved({0, 0}, {0, 1}));
}

TEST(FloatingSidebar, TheRevealSpring) {
    EXPECT_NEAR(FloatingSidebarSpring::zod().overshoot(), 0.015521959131304526, 1e-15);
    EXPECT_EQ(FloatingSidebarSpring::reveal(270), FloatingSidebarSpring::zod());
    const auto longer = FloatingSidebarSpring::reveal(500);
    EXPECT_GT(longer.damping, 54);
    // 67.35 is about 2·√1134, critical damping for a stiffness of 1134 at unit mass. Staying below
    // it leaves the longer reveal a little overshoot.
    EXPECT_LT(longer.damping, 67.35);
    EXPECT_LE(500 * longer.overshoot(), 4.1909290);
    // This is 270 × 0.015521959, the distance that zod overshoots at 270. A longer travel gets
    // more damping, so the overshoot stays the same in length instead of growing with the width.
    EXPECT_NEAR(500 * longer.overshoot(), 4.190928965452222, 1e-6);
    EXPECT_EQ(FloatingSidebarSpring({1134, 80, 9.1}).overshoot(), 0);  // overdamped
    EXPECT_NEAR(revealOvershoot(265), 4.190928965452222, 1e-9);
}

TEST(FloatingSidebar, DwellAndOffEdgeReveal) {
    FloatingSidebarRevealDwell dwell;
    // The first sample inside only starts the clock; 0.1 s later the dwell is long enough. A
    // sample outside clears since, so the next dwell starts anew.
    EXPECT_FALSE(dwell.sample(true, 1));
    EXPECT_TRUE(dwell.sample(true, 1.1));
    EXPECT_FALSE(dwell.sample(false, 1.2));
    EXPECT_FALSE(dwell.since);

    using Step = FloatingSidebarOffEdge::Step;
    const Rect in{0, 0, 1000, 800};
    FloatingSidebarOffEdge cold;
    EXPECT_EQ(cold.sample({-50, 100}, in, 300, SidebarSide::left, 0), Step::away);  // never came from inside
    EXPECT_EQ(cold.sample({-50, 100}, in, 300, SidebarSide::left, 1), Step::away);

    FloatingSidebarOffEdge still;
    EXPECT_EQ(still.sample({50, 100}, in, 300, SidebarSide::left, 0), Step::away);
    EXPECT_EQ(still.sample({-50, 100}, in, 300, SidebarSide::left, 1), Step::waiting);
    EXPECT_EQ(still.sample({-50, 100}, in, 300, SidebarSide::left, 1.05), Step::waiting);
    EXPECT_EQ(still.sample({-50, 100}, in, 300, SidebarSide::left, 1.09), Step::reveal);  // still for 0.085 s

    // Each move restarts the stillness clock, and the gaps of at most 0.07 s never reach 0.085 s.
    // The total time off the edge decides instead: 0.14 s still waits, 0.16 s reveals.
    FloatingSidebarOffEdge moving;
    moving.sample({50, 100}, in, 300, SidebarSide::left, 0);
    EXPECT_EQ(moving.sample({-50, 100}, in, 300, SidebarSide::left, 1), Step::waiting);
    EXPECT_EQ(moving.sample({-60, 100}, in, 300, SidebarSide::left, 1.07), Step::waiting);
    EXPECT_EQ(moving.sample({-70, 100}, in, 300, SidebarSide::left, 1.14), Step::waiting);
    EXPECT_EQ(moving.sample({-80, 100}, in, 300, SidebarSide::left, 1.16), Step::reveal);  // off for 0.15 s and more
}

}  // namespace
}  // namespace morvane
