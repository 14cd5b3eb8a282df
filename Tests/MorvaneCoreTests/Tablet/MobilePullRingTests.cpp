#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobilePullRing.h"

using namespace morvane;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
double degrees(double d) { return d * std::numbers::pi / 180; }
}  // namespace

TEST(MobilePullRing, SizePlaceAndFill) {
    using namespace MobilePullRing;
    EXPECT_EQ(side(0), 20);
    EXPECT_EQ(side(59), 27);
    EXPECT_EQ(side(100), 28);
    EXPECT_EQ(side(notANumber), 20);
    EXPECT_EQ(center(59, 390), (Point{195, 59 + 13.5 + 8}));
    EXPECT_EQ(center(0, 320), (Point{160, 18}));

    struct Case { double pull, fill; };
    for (const auto& c : std::vector<Case>{
             {64, 0.5}, {0, 0}, {-10, 0}, {128, 1}, {500, 1}, {notANumber, 0}, {infinity, 0}, {-infinity, 0},
         })
        EXPECT_EQ(progress(c.pull), c.fill) << c.pull;
}

TEST(MobilePullRing, InkFollowsTheBandsLightnessThenTheMode) {
    struct Case { std::optional<std::string> fill; bool dark; std::string ink; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, true, "#FFFFFF"},
             {std::nullopt, false, "#404040"},
             {"#000000", false, "#FFFFFF"},
             {"#000000", true, "#FFFFFF"},
             {"#FFFFFF", true, "#404040"},
             {"#FFFFFF", false, "#404040"},
             {"not a colour", true, "#404040"},
             {"#0000FF", false, "#FFFFFF"},  // luma 0.0722
             {"#00FF00", true, "#404040"},   // luma 0.7152
             {"#7F7F7F", false, "#FFFFFF"},  // just below the middle
             {"#808080", true, "#404040"},
         })
        EXPECT_EQ(MobilePullRing::ink(c.fill, c.dark), c.ink) << c.fill.value_or("none") << " " << c.dark;
}

TEST(MobilePullRing, WobbleGrowsWithSpeedAndDiesAway) {
    using namespace MobilePullRing;
    const Bump slow = bump(1000);
    EXPECT_DOUBLE_EQ(slow.peak, degrees(15.5));
    EXPECT_DOUBLE_EQ(slow.decay, 5.5);
    EXPECT_EQ(bump(5000), bump(2000));
    EXPECT_DOUBLE_EQ(bump(2000).peak, degrees(30));
    EXPECT_EQ(bump(2000).decay, 3);
    for (double still : {0.0, -300.0, notANumber, infinity}) {
        EXPECT_DOUBLE_EQ(bump(still).peak, degrees(1)) << still;
        EXPECT_EQ(bump(still).decay, 8) << still;
    }

    EXPECT_EQ(lap(slow, 0), 0);
    EXPECT_NEAR(lap(slow, 0.5), 0, 1e-15);
    EXPECT_NEAR(lap(slow, 1), 0, 1e-15);
    EXPECT_DOUBLE_EQ(lap(slow, 0.25), slow.peak);
    EXPECT_DOUBLE_EQ(lap(slow, 0.75), slow.peak * std::exp(-5.5 * 0.5));
    EXPECT_EQ(lap(slow, -1), 0);
    EXPECT_EQ(lap(slow, notANumber), 0);
    EXPECT_NEAR(lap(slow, 7), 0, 1e-15);
}

TEST(MobileRainbowClock, PhasesStayInTheirCycles) {
    using namespace MobileRainbowClock;
    EXPECT_EQ(turn(-1, 4), 0.75);
    EXPECT_EQ(turn(5, 4), 0.25);
    EXPECT_EQ(turn(8), 0);
    EXPECT_EQ(turn(1, 0), 0);
    EXPECT_EQ(turn(notANumber), 0);
    EXPECT_NEAR(breathOffset(0), 0.65, 1e-12);
    EXPECT_NEAR(breathOffset(1.95 + 1.3), 1.3, 1e-12);
    EXPECT_NEAR(breathOffset(-0.65), 0, 1e-12);
    EXPECT_EQ(turnOffset(-1, 4), 3);
    EXPECT_EQ(turnOffset(9, 4), 1);
    EXPECT_EQ(turnOffset(9, -4), 0);
    EXPECT_EQ(breath(0), 0.5);
    EXPECT_DOUBLE_EQ(breath(0.65), 1);
    EXPECT_NEAR(breath(1.95), 0, 1e-15);
    EXPECT_EQ(breath(infinity), 0.5);
    // Far from zero every answer stays in its range.
    for (double t : {-1e9 - 0.3, -1e-300, 1e15 + 0.5, 123456.789}) {
        for (double phase : {turn(t), breath(t) }) {
            EXPECT_GE(phase, 0) << t;
            EXPECT_LE(phase, 1) << t;
        }
        EXPECT_LT(turn(t), 1) << t;
        EXPECT_GE(breathOffset(t), 0) << t;
        EXPECT_LT(breathOffset(t), 2.6) << t;
        EXPECT_GE(turnOffset(t), 0) << t;
        EXPECT_LT(turnOffset(t), 4) << t;
    }
}
