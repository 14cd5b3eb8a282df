/*
 * Runs a window drag from the grabbed edge to the place where it comes to rest.
 * PictureInPictureGesture tells a move from a resize by where the press landed.
 * PictureInPictureThrow records timed pointer moves, draws them a little late for smoothness and
 * derives a release velocity. PictureInPictureFlight then carries the window to its target on a
 * spring. These objects remember earlier calls, so times must go forward and the order of the
 * steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MorvaneCore/Media/PictureInPictureThrow.h"

using namespace morvane;
using Edge = PictureInPictureGesture::Edge;
using Corner = PictureInPictureThrow::Corner;

// Points are relative to the window, with y pointing up. A corner reaches further along an edge
// than the edge is thick: (12, 116) is still the top left corner, while (180, 4), 20 points from
// the right, is plain bottom.
TEST(PictureInPictureGesture, GrabbedEdgesAndCorners) {
    struct Case { Point at; Edge edge; };
    for (const auto& c : std::vector<Case>{{{4, 60}, Edge::left},      {{4, 110}, Edge::topLeft},   {{100, 116}, Edge::top},
                                           {{196, 4}, Edge::bottomRight}, {{12, 116}, Edge::topLeft}, {{100, 60}, Edge::none},
                                           {{196, 60}, Edge::right},   {{100, 2}, Edge::bottom},    {{190, 4}, Edge::bottomRight},
                                           {{180, 4}, Edge::bottom},   {{4, 12}, Edge::bottomLeft}})
        EXPECT_EQ(PictureInPictureGesture::edge(c.at, {200, 120}), c.edge) << c.at.x << "," << c.at.y;
    // Zones overlap on a tiny window: top wins over bottom, left over right.
    EXPECT_EQ(PictureInPictureGesture::edge({5, 5}, {10, 10}), Edge::topLeft);
    // The press is given on the screen and the window's origin is taken off first: (104 - 100, 260
    // - 200) = (4, 60).
    EXPECT_EQ(PictureInPictureGesture({104, 260}, {100, 200, 200, 120}).edge(), Edge::left);
}

TEST(PictureInPictureGesture, MovesAfterTheThresholdAndResizesKeepingTheAspect) {
    PictureInPictureGesture move({150, 250}, {100, 200, 320, 180});
    // A move begins at 3 points, so 2.9 gives no frame and the press can still count as a click
    // that returns to the tab. Once dragging has begun it cannot.
    EXPECT_EQ(move.frame({152.9, 250}, {224, 126}, {1440, 875}), std::nullopt);
    EXPECT_FALSE(move.isDragging());
    EXPECT_TRUE(move.returnsToTab(2));
    EXPECT_EQ(move.frame({153, 250}, {224, 126}, {1440, 875}), (Rect{103, 200, 320, 180}));
    EXPECT_FALSE(move.returnsToTab(2));
    EXPECT_EQ(move.frame({151, 249}, {224, 126}, {1440, 875}), (Rect{101, 199, 320, 180}));  // dragging now: any offset

    PictureInPictureGesture right({418, 290}, {100, 200, 320, 180});
    ASSERT_EQ(right.edge(), Edge::right);
    // 40 points to the right make the width 360 and the height 202.5, rounded to 203. The top
    // stays at 380, so y = 380 - 203 = 177.
    EXPECT_EQ(right.frame({458, 290}, {224, 126}, {1440, 875}), (Rect{100, 177, 360, 203}));  // left and top edges stay
    PictureInPictureGesture bottomLeft({102, 202}, {100, 200, 320, 180});
    ASSERT_EQ(bottomLeft.edge(), Edge::bottomLeft);
    const auto grown = bottomLeft.frame({62, 202}, {224, 126}, {1440, 875});
    ASSERT_TRUE(grown);
    // The corner opposite the grabbed one must not move: right edge 100 + 320 = 420, top edge 200
    // + 180 = 380.
    EXPECT_EQ(grown->maxX(), 420);
    EXPECT_EQ(grown->maxY(), 380);
    EXPECT_EQ(grown->width, 360);
    // Clamped between the smallest and largest sizes at the window's aspect.
    EXPECT_EQ(right.frame({-1000, 290}, {224, 126}, {1440, 875})->width, 224);
    // Here the height limit of 600 is reached first, and the width follows from the aspect: 1067,
    // well under 1440.
    EXPECT_EQ(right.frame({5000, 290}, {224, 126}, {1440, 600})->width, std::round(600 * 320.0 / 180));

    const Rect visible{0, 0, 1440, 875};
    // Dragging the right edge is limited by the distance from the fixed left edge, 1440 - 100 =
    // 1340. The height has no limit of its own, so it gets the largest double.
    EXPECT_EQ(right.room(visible), (Size{1340, std::numeric_limits<double>::max()}));
    // From the fixed top right corner there are 420 points to the left and 380 downwards.
    EXPECT_EQ(bottomLeft.room(visible), (Size{420, 380}));
    EXPECT_EQ(bottomLeft.room({200, 300, 100, 50}), (Size{320, 180}));  // never below its own size
}

TEST(PictureInPictureThrow, MovesKeepTheGrabPointOnADisplay) {
    const std::vector<Rect> displays{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    // The grab point is an offset within the window. It, not the whole frame, has to stay on a
    // display, so most of the window may hang over an edge.
    PictureInPictureThrow onLeft({1000, 100, 320, 180}, 0, Point{100, 50}, displays);
    EXPECT_EQ(onLeft.move(600, 0, 0.01), (Rect{1600, 100, 320, 180}));  // the grab point crosses onto the second display
    EXPECT_TRUE(onLeft.hasMoved());
    PictureInPictureThrow lastDisplay({3000, 100, 320, 180}, 0, Point{100, 50}, displays);
    // The second display ends at 3360 and 1080. The grab point is held at 3359 and 1079, less its
    // offset (100, 50).
    EXPECT_EQ(lastDisplay.move(1000, 2000, 0.01), (Rect{3259, 1029, 320, 180}));  // one point inside the right and top edges
    PictureInPictureThrow still({0, 0, 10, 10}, 0, std::nullopt, displays);
    // A move by zero does not count as having moved.
    still.move(0, 0, 0.01);
    EXPECT_FALSE(still.hasMoved());
    EXPECT_EQ(still.move(-5000, 0, 0.02).x, -5000);  // without a grab point nothing holds it
}

TEST(PictureInPictureThrow, PathGapsLagAndVelocity) {
    PictureInPictureThrow t({0, 0, 320, 180}, 0, std::nullopt, {});
    // Until a gap has been measured the lag assumes 1/120 s, plus one millisecond of slack.
    EXPECT_DOUBLE_EQ(t.lag(), 1.0 / 120 + 0.001);
    t.move(10, 0, 0.06);  // 60 ms after the last point: a held point goes in first, no gap
    EXPECT_DOUBLE_EQ(t.lag(), 1.0 / 120 + 0.001);
    EXPECT_EQ(t.origin(0.06 - 1.0 / 120 - 0.001 + 1e-9).x, 0);  // still at the held point just after it
    for (int i = 1; i <= 100; ++i) t.move(1, 2, 0.06 + i * 0.01);
    // Steady moves 10 ms apart bring the lag to that gap plus the millisecond; the starting value
    // has no more influence.
    EXPECT_NEAR(t.lag(), 0.01 + 0.001, 1e-12);
    const double now = 0.06 + 100 * 0.01;
    // Drawn a lag behind, between the two path points around that time.
    EXPECT_NEAR(t.origin(now).x, 108.9, 1e-6);
    // After the last recorded move the window stops there; the path is not extended beyond it.
    EXPECT_NEAR(t.origin(now + 1).x, 110, 1e-9);
    const Point v = t.velocity(now);
    EXPECT_NEAR(v.x, 100, 1e-6);  // eight 1-point moves over the 80 ms since the sample before them
    EXPECT_NEAR(v.y, 200, 1e-6);
    // With no move inside the last 80 ms the pointer was resting, so letting go is no throw.
    EXPECT_EQ(t.velocity(now + 0.081), (Point{0, 0}));
    PictureInPictureThrow quick({0, 0, 320, 180}, 0, std::nullopt, {});
    quick.move(3, 0, 0.001);
    // Three points in one millisecond would be 3000 a second; the floor on the time brings that
    // down to 720.
    EXPECT_NEAR(quick.velocity(0.001).x, 3 * 240, 1e-9);  // never divided by less than 1/240 s
    PictureInPictureThrow slow({0, 0, 320, 180}, 0, std::nullopt, {});
    for (int i = 1; i <= 3; ++i) slow.move(1, 0, i * 0.04);
    EXPECT_DOUBLE_EQ(slow.lag(), 1.0 / 30);  // the 40 ms gaps, capped
}

TEST(PictureInPictureThrow, WhereAThrowComesToRest) {
    const Rect visible{0, 0, 1440, 875};
    // The centre (720, 437.5) is exactly the middle of the area, and a tie goes right and up. With
    // a velocity the projected centre decides, so the next case ends bottom left.
    EXPECT_EQ(PictureInPictureThrow::corner({620, 337.5, 200, 200}, {0, 0}, visible), Corner::topRight);
    EXPECT_EQ(PictureInPictureThrow::corner({620, 337.5, 200, 200}, {-100, -100}, visible), Corner::bottomLeft);
    // The projection factor is 0.499 seconds, so 1000 points a second carry the centre about 499
    // points. The long decimals are what the floating-point arithmetic gives, as the comparison is
    // exact.
    EXPECT_EQ(PictureInPictureThrow::restingCentre({0, 0, 100, 100}, {1000, -2000}), (Point{50 + 498.99999999999956, 50 - 997.9999999999991}));
    EXPECT_DOUBLE_EQ(PictureInPictureThrow::projection, 0.998 / (1 - 0.998) / 1000);
    // The first time may be up to 0.1 s after the second, but not before it.
    EXPECT_TRUE(PictureInPictureThrow::isFlick(5.1, 5));
    EXPECT_TRUE(PictureInPictureThrow::isFlick(5, 5));
    EXPECT_FALSE(PictureInPictureThrow::isFlick(5.11, 5));
    EXPECT_FALSE(PictureInPictureThrow::isFlick(4.99, 5));
    EXPECT_EQ(PictureInPictureThrow::frame(Corner::bottomLeft, {320, 180}, visible, 10), (Rect{10, 10, 320, 180}));
    // The position is rounded and the size is not: 0.3 + 1440 - 320.4 - 10 = 1109.9 becomes 1110.
    EXPECT_EQ(PictureInPictureThrow::frame(Corner::topRight, {320.4, 180}, {0.3, 0, 1440, 875}, 10), (Rect{1110, 685, 320.4, 180}));
    EXPECT_EQ(PictureInPictureThrow::rest({-100, 700, 320, 180}, {320, 180}, visible, 10), (Rect{10, 685, 320, 180}));
    // A window larger than the area keeps its margins at the left and top: 875 - 1000 - 10 = -135,
    // so it runs out at the bottom.
    EXPECT_EQ(PictureInPictureThrow::rest({0, 0, 2000, 1000}, {2000, 1000}, visible, 10), (Rect{10, -135, 2000, 1000}));
    EXPECT_EQ(PictureInPictureThrow::rest({500, 300, 300, 200}, {300, 200}, visible, 10), (Rect{500, 300, 300, 200}));
    EXPECT_EQ(rawValue(Corner::bottomRight), "bottomRight");
}

TEST(PictureInPictureFlight, ACriticallyDampedSpringInSmallSteps) {
    EXPECT_DOUBLE_EQ(PictureInPictureFlight::stiffness, std::pow(2 * std::numbers::pi / PictureInPictureFlight::response, 2));
    EXPECT_DOUBLE_EQ(PictureInPictureFlight::damping, 4 * std::numbers::pi * PictureInPictureFlight::dampingRatio / PictureInPictureFlight::response);
    PictureInPictureFlight capped({0, 0}, {0, 0}, {100, 0});
    PictureInPictureFlight tenth({0, 0}, {0, 0}, {100, 0});
    // One step covers at most 0.1 s, so a long pause between frames does not throw the window far
    // along its path.
    EXPECT_EQ(capped.step(1), tenth.step(0.1));
    // The same time in any slicing gives about the same place: the sub-steps bound the error.
    PictureInPictureFlight sliced({0, 0}, {0, 0}, {100, 0});
    for (int i = 0; i < 24; ++i) sliced.step(1.0 / 240);
    EXPECT_NEAR(sliced.position.x, tenth.position.x, 1e-9);
    PictureInPictureFlight one({0, 0}, {0, 0}, {100, 0});
    one.step(1.0 / 240);
    // The velocity is updated first and the position then uses the new value; the other way round
    // the first sub-step would not move at all. Damping adds nothing yet, because the flight
    // starts at rest.
    const double v = PictureInPictureFlight::stiffness * 100 / 240;
    EXPECT_DOUBLE_EQ(one.velocity.x, v);
    EXPECT_DOUBLE_EQ(one.position.x, v / 240);
    // Zero, negative and NaN times return the position the flight holds.
    for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_EQ(one.step(bad), one.position);

    PictureInPictureFlight near({99.6, 0}, {9, 0}, {100, 0});
    // Settled means close to the target and slow at once: 0.4 points away passes at a speed of 9
    // but not at 10.
    EXPECT_TRUE(near.isSettled());
    EXPECT_FALSE(PictureInPictureFlight({99.6, 0}, {10, 0}, {100, 0}).isSettled());
    // The start velocity points partly away from the target, downwards, and the spring has to turn
    // it round.
    PictureInPictureFlight home({0, 0}, {2000, -500}, {300, 200});
    int frames = 0;
    while (!home.isSettled() && frames < 600) home.step(1.0 / 60), ++frames;
    // The comparison is exact because settling puts the window on the target itself with no speed
    // left. The bound of 600 frames ends the loop if that never happens.
    EXPECT_EQ(home.position, (Point{300, 200}));
    EXPECT_EQ(home.velocity, (Point{0, 0}));
    EXPECT_LT(frames, 120);  // a 0.4 s response settles in well under two seconds
}
