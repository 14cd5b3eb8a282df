/*
 * Checks the disc that a swipe past the last space pulls in: how far it follows the finger, when
 * lifting creates a space, where it is drawn, and the spring that moves it. The geometry and look
 * are pure functions, while Spring carries a value and velocity from step to step.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/NewSpaceSwipe.h"

namespace morvane {
namespace {

using namespace NewSpaceSwipe;

TEST(NewSpaceSwipe, TheDiscFollowsTheOverscroll) {
    EXPECT_EQ(overscroll(0, 500), 0);
    // The pull gets stiffer the further it goes: 100 of 500 gives about 7.39, and even a huge pull
    // stays below the width of 500.
    EXPECT_NEAR(overscroll(100, 500), 500 * (1 - 1 / 1.015), 1e-12);
    EXPECT_NEAR(overscroll(100, 500), 7.39, 0.005);
    EXPECT_LT(overscroll(1e12, 500), 500);
    EXPECT_EQ(shown(7.5), 0.5);
    EXPECT_EQ(progress(30), 1);
    EXPECT_EQ(shown(-3), 0);
    EXPECT_TRUE(isActivated(22.5));
    EXPECT_FALSE(createsOnLift(0.1) || createsOnLift(std::nullopt));
    // The threshold is exclusive: exactly 0.1 creates nothing.
    EXPECT_TRUE(createsOnLift(0.11));
    EXPECT_FALSE(isOffered(true));
    // At 0 the disc waits 5 beyond the right edge of 82. It is centred in the height, (40 - 30) /
    // 2 = 5.
    EXPECT_EQ(discFrame(0, {82, 40}), (Rect{87, 5, 30, 30}));
    EXPECT_EQ(discFrame(1, {82, 40}), (Rect{40, 5, 30, 30}));
    EXPECT_EQ(bulgeFrame(1, {82, 40}), (Rect{0, 0, 164, 40}));
    EXPECT_EQ(bulgeFrame(-1, {82, 40}).x, 72);
    EXPECT_EQ(discAlpha(0.1), 0.5);
    EXPECT_EQ(bulgeOpacity(0.7), 1);

    const Look quiet = look(false, true);
    EXPECT_EQ(quiet.fill, (Color{0, 0, 0, 0.22}));
    EXPECT_EQ(quiet.plus, (Color{1, 1, 1, 0.8}));
    EXPECT_EQ(look(true, false).plus, (Color{1, 1, 1, 1}));
    EXPECT_EQ(look(true, false).fill, (Color{0.153, 0.008, 0.761, 1}));
}

TEST(NewSpaceSwipe, TheSpringSettlesOnItsTarget) {
    Spring spring{0, 0};
    const Spring before = spring;
    // A step of zero or negative time must leave the spring untouched.
    spring.advance(1, 0);
    spring.advance(1, -0.5);
    EXPECT_EQ(spring, before);
    Spring resting{1, 0};
    resting.advance(1, 0.016);
    EXPECT_EQ(resting, (Spring{1, 0}));
    int frames = 0;
    // The frame cap keeps a spring that never settles from hanging the test. 120 frames at 1/60 s
    // are two seconds.
    while (!spring.isSettled(1) && frames < 1000) {
        spring.advance(1, 1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 120);
    // One step of 0.5 s equals many small ones: the step is exact, not integrated.
    Spring once{0, 0}, many{0, 0};
    once.advance(1, 0.5);
    for (int i = 0; i < 50; ++i) many.advance(1, 0.01);
    EXPECT_NEAR(once.value, many.value, 1e-9);
    EXPECT_NEAR(once.velocity, many.velocity, 1e-9);
}

}  // namespace
}  // namespace morvane
