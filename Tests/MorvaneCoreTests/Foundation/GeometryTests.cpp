#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Foundation/Geometry.h"

using namespace morvane;

TEST(Geometry, DistancesToPointsAndRectangles) {
    EXPECT_EQ(distance(Point{1, 2}, Point{4, 6}), 5);
    EXPECT_EQ(distance(Point{4, 6}, Point{1, 2}), 5);
    const Rect r{10, 10, 20, 10};
    EXPECT_EQ(distance(Point{15, 15}, r), 0);      // inside
    EXPECT_EQ(distance(Point{30, 20}, r), 0);      // on the far corner
    EXPECT_EQ(distance(Point{5, 15}, r), 5);       // beside an edge
    EXPECT_EQ(distance(Point{33, 24}, r), 5);      // off a corner
    EXPECT_EQ(distance(Point{5, 15}, Rect{30, 20, -20, -10}), 5);  // a negative size measures as its standard form
}

TEST(Geometry, ClampsTakeWhatIsNotANumberAsTheLowEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case { double in, unit; };
    for (const auto& c : std::vector<Case>{{nan, 0}, {-inf, 0}, {-0.5, 0}, {0, 0}, {0.25, 0.25}, {1, 1}, {7, 1}, {inf, 1}})
        EXPECT_EQ(unitClamped(c.in), c.unit) << c.in;
    EXPECT_EQ(clampedOrLow(nan, 2, 5), 2);
    EXPECT_EQ(clampedOrLow(9, 2, 5), 5);
    EXPECT_EQ(clampedOrLow(-inf, 2, 5), 2);
    EXPECT_EQ(clampedOrLow(3.5, 2, 5), 3.5);
}
