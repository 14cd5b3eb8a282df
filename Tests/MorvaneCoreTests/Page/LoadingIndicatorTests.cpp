#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Page/LoadingIndicator.h"

namespace morvane {
namespace {

using namespace LoadingIndicator;

TEST(LoadingIndicator, SweepPlacementAndInk) {
    auto expectSweep = [](double t, double start, double end) {
        const auto [s, e] = sweep(t);
        EXPECT_NEAR(s, start, 1e-3) << t;
        EXPECT_NEAR(e, end, 1e-3) << t;
    };
    expectSweep(0, 0, 0);
    expectSweep(0.185, 0, 0.5);
    expectSweep(0.555, 0.5, 1);
    expectSweep(1.0, 1, 1);
    expectSweep(1.12, 0, 0);
    // A time before the start keeps its sign in the fraction, so the end runs back past the
    // track's start by the same share; a time that is no number is past every keyframe.
    expectSweep(-0.185, 0, -0.5);
    expectSweep(-1.12, 0, 0);
    expectSweep(-1.12 - 0.185, 0, -0.5);
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        const auto [s, e] = sweep(t);
        EXPECT_EQ(s, 1) << t;
        EXPECT_EQ(e, 1) << t;
    }

    EXPECT_EQ(frame(Rect{0, 0, 1000, 800}, Rect{100.5, 0, 600, 790}).x, 335);
    EXPECT_EQ(frame(Rect{0, 0, 1000, 800}, Rect{100.5, 0, 600, 790}), (Rect{335, 790, 132, 10}));
    EXPECT_TRUE(overCard(Rect{0, 0, 1000, 800}, Rect{0, 0, 1000, 790.5}));
    EXPECT_FALSE(overCard(Rect{0, 0, 1000, 800}, Rect{0, 0, 1000, 790}));

    using K = Ground::Kind;
    EXPECT_TRUE(lightInk({K::page, "zz"}, false, true));
    EXPECT_FALSE(lightInk({K::page, "zz"}, true, false));
    EXPECT_FALSE(lightInk({K::toolbar, std::nullopt}, true, true));
    EXPECT_TRUE(lightInk({K::toolbar, "#202020"}, false, false));
    EXPECT_FALSE(lightInk({K::page, "#FFFFFF"}, true, true));
    EXPECT_TRUE(lightInk({K::margin}, true, false));
    EXPECT_TRUE(lightInk({K::developerBar}, false, false));
    EXPECT_EQ(phase(false, true), Phase::hidden);
}

}  // namespace
}  // namespace morvane
