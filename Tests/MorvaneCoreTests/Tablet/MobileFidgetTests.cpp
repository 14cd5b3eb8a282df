#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "MorvaneCore/Tablet/MobileFidget.h"

using namespace morvane;
using namespace morvane::MobileFidget;

constexpr double pi = std::numbers::pi;

TEST(MobileFidget, LaunchIsClampedToTheSpeedLimit) {
    EXPECT_EQ(launchSpeed(100), 60);
    EXPECT_EQ(launchSpeed(-100), -60);
    EXPECT_EQ(launchSpeed(12.5), 12.5);
    EXPECT_EQ(launchSpeed(-60), -60);
    EXPECT_EQ(launchSpeed(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MobileFidget, AStepDecaysTheSpeedExactlyAndMovesByTheMeanSpeed) {
    auto after = step(0.5, 10, 1.4);
    EXPECT_NEAR(after.speed / 10, 0.368, 0.0005);
    EXPECT_DOUBLE_EQ(after.speed, 10 * std::exp(-1.0));
    EXPECT_DOUBLE_EQ(after.angle, 0.5 + 1.4 * (10 + 10 * std::exp(-1.0)) / 2);
    EXPECT_EQ(step(0.5, 10, 0), (Motion{0.5, 10}));
    EXPECT_EQ(step(0.5, 10, -1), (Motion{0.5, 10}));
    // Spinning backwards turns the angle down.
    auto back = step(0, -6, 0.1);
    EXPECT_LT(back.angle, 0);
    EXPECT_DOUBLE_EQ(back.speed, -6 * std::exp(-0.1 / 1.4));
    // Two half steps land where one whole step does: the decay is exact, not per frame.
    auto half = step(0, 30, 0.35);
    EXPECT_NEAR(step(half.angle, half.speed, 0.35).speed, step(0, 30, 0.7).speed, 1e-12);
}

TEST(MobileFidget, SpinsDownToRestAndFinishesItsTurn) {
    EXPECT_TRUE(isSpinning(1.2));
    EXPECT_TRUE(isSpinning(-1.2));
    EXPECT_FALSE(isSpinning(1.19));
    EXPECT_FALSE(isSpinning(0));

    struct Case { double from, speed, rest; };
    for (const auto& c : std::vector<Case>{
             {7, 1, 4 * pi},
             {7, -1, 2 * pi},
             {7, 0, 4 * pi},
             {2 * pi, 0, 2 * pi},
             {2 * pi, -1, 2 * pi},
             {0, 5, 0},
             {-0.5, 1, 0},
             {-0.5, -1, -2 * pi},
         })
        EXPECT_DOUBLE_EQ(restAngle(c.from, c.speed), c.rest) << c.from << " " << c.speed;

    // A flick, stepped at 60 frames a second, stops within the friction's few seconds and rests ahead of it.
    Motion m{0, launchSpeed(100)};
    int frames = 0;
    while (isSpinning(m.speed) && frames < 10000) m = step(m.angle, m.speed, 1.0 / 60), ++frames;
    EXPECT_LT(frames, 60 * 8);
    EXPECT_GE(restAngle(m.angle, m.speed), m.angle);
}

TEST(MobileFidget, QuarterTurnsCountTheMarksCrossed) {
    struct Case { double from, to; std::int64_t turns; };
    for (const auto& c : std::vector<Case>{
             {0, pi, 2}, {0.1, 0.2, 0}, {pi, 0, 2}, {-0.1, 0.1, 1}, {0, 2 * pi, 4}, {0, -0.1, 1}, {1.5, 1.6, 1},
         })
        EXPECT_EQ(quarterTurns(c.from, c.to), c.turns) << c.from << " → " << c.to;
    EXPECT_EQ(quarterTurns(0, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(quarterTurns(0, std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
}
