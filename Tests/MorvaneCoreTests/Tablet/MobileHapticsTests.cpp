#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobileHaptics.h"

using namespace morvane;

TEST(MobilePressHaptics, PolicyAndTickByControlName) {
    using namespace MobilePressHaptics;
    struct Case { std::string control; std::optional<Policy> policy; std::optional<Tick> down, up; };
    for (const auto& c : std::vector<Case>{
             {"bar-tabs", Policy::selection, Tick::selection, std::nullopt},
             {"bar-settings", Policy::selection, Tick::selection, std::nullopt},
             {"menu-host", Policy::selection, Tick::selection, std::nullopt},
             {"menu-tile-pin", Policy::pressAndRelease, Tick::press, Tick::release},
             {"menu-tile-summarize", Policy::pressAndRelease, Tick::press, Tick::release},
             {"menu-back", Policy::release, std::nullopt, Tick::release},
             {"menu-copy-link", Policy::release, std::nullopt, Tick::release},
             {"menu-zoom-value", Policy::press, Tick::press, std::nullopt},
             {"menu-reload-without-blockers", Policy::press, Tick::press, std::nullopt},
             {"", std::nullopt, std::nullopt, std::nullopt},
             {"Bar-tabs", std::nullopt, std::nullopt, std::nullopt},
             {"menu-reload ", std::nullopt, std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(policy(c.control), c.policy) << c.control;
        EXPECT_EQ(tick(c.control, Edge::down), c.down) << c.control;
        EXPECT_EQ(tick(c.control, Edge::up), c.up) << c.control;
    }
    EXPECT_EQ(barButtons().size(), 5u);
    EXPECT_EQ(selectionButtons().size(), 6u);
    EXPECT_EQ(pressButtons().size(), 11u);
    EXPECT_EQ(releaseButtons().size(), 4u);
    EXPECT_EQ(pressAndReleaseButtons().size(), 2u);
}

TEST(MobilePullHaptics, ASlowPullTicksEveryTwoPointsUpToTheFinalTick) {
    MobilePullHaptics haptics;
    std::vector<double> at;
    std::vector<MobilePullHaptics::Tick> ticks;
    for (int half = 0; half <= 2 * 140; ++half) {
        const double pull = half / 2.0;
        if (auto t = haptics.tick(pull)) {
            at.push_back(pull);
            ticks.push_back(*t);
        }
    }
    ASSERT_EQ(ticks.size(), 53u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(at[i], 24 + 2.0 * i);
        EXPECT_DOUBLE_EQ(ticks[i].intensity, 0.15 + 0.75 * (i / 52.0) * (i / 52.0)) << i;
        EXPECT_EQ(ticks[i].isFinal, i == 52) << i;
    }
    EXPECT_EQ(ticks.front().intensity, 0.15);
    EXPECT_DOUBLE_EQ(ticks.back().intensity, 0.9);
    EXPECT_EQ(haptics.last(), 52);
    // A jump far past the end stays on the last step.
    EXPECT_EQ(haptics.tick(1e300), std::nullopt);
}

TEST(MobilePullHaptics, GoingBackWaitsMoreThanAPointBelowTheLastStep) {
    MobilePullHaptics haptics;
    ASSERT_TRUE(haptics.tick(60));
    EXPECT_EQ(haptics.last(), 18);
    EXPECT_EQ(haptics.tick(59.5), std::nullopt);
    EXPECT_EQ(haptics.tick(59), std::nullopt);
    EXPECT_EQ(haptics.last(), 18);
    auto lower = haptics.tick(58.9);
    ASSERT_TRUE(lower);
    EXPECT_DOUBLE_EQ(lower->intensity, MobilePullHaptics::intensity(17));
    EXPECT_EQ(haptics.last(), 17);
    // Going up again ticks at once.
    EXPECT_TRUE(haptics.tick(60));
    // A jump upward skips the steps between.
    auto jump = haptics.tick(100);
    ASSERT_TRUE(jump);
    EXPECT_EQ(haptics.last(), 38);
    EXPECT_FALSE(jump->isFinal);
}

TEST(MobilePullHaptics, FallingUnderTheFirstStepGivesOneFaintTickAndStartsAfresh) {
    MobilePullHaptics haptics;
    EXPECT_EQ(haptics.tick(23.9), std::nullopt);  // no tick before any was given
    ASSERT_TRUE(haptics.tick(30));
    EXPECT_EQ(haptics.tick(23.5), std::nullopt);  // between 23 and 24: still the first step's
    EXPECT_EQ(haptics.last(), 3);
    EXPECT_EQ(haptics.tick(22.9), (MobilePullHaptics::Tick{0.15, false}));
    EXPECT_EQ(haptics.last(), std::nullopt);
    EXPECT_EQ(haptics.tick(10), std::nullopt);
    EXPECT_EQ(haptics.tick(24), (MobilePullHaptics::Tick{0.15, false}));
    EXPECT_EQ(haptics.last(), 0);
}

TEST(MobilePullHaptics, APullThatIsNotANumberChangesNothing) {
    MobilePullHaptics haptics;
    ASSERT_TRUE(haptics.tick(40));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(haptics.tick(bad), std::nullopt);
        EXPECT_EQ(haptics.last(), 8);
        EXPECT_EQ(haptics.tickOnRelease(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
        EXPECT_EQ(haptics.last(), 8);
    }
}

TEST(MobilePullHaptics, ReleaseAtTheRefreshDistanceGivesTheFinalTickOnce) {
    MobilePullHaptics haptics;
    EXPECT_EQ(haptics.tickOnRelease(127.9), std::nullopt);
    EXPECT_EQ(haptics.last(), std::nullopt);
    EXPECT_EQ(haptics.tickOnRelease(130), (MobilePullHaptics::Tick{0.9, true}));
    EXPECT_EQ(haptics.last(), 52);
    EXPECT_EQ(haptics.tickOnRelease(130), std::nullopt);

    MobilePullHaptics reached;
    ASSERT_TRUE(reached.tick(128));
    EXPECT_EQ(reached.tickOnRelease(128), std::nullopt);
    reached.reset();
    EXPECT_EQ(reached.last(), std::nullopt);
    EXPECT_EQ(reached.tickOnRelease(128), (MobilePullHaptics::Tick{0.9, true}));
}
