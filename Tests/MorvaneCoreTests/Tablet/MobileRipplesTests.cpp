#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MorvaneCore/Tablet/MobileRipples.h"

using namespace morvane;

// Levels and pushes go through products and differences of bells: equal to well within 1e-12.
#define EXPECT_CLOSE(a, b) EXPECT_NEAR(a, b, 1e-12)

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
double smooth(double u) { return u * u * (3 - 2 * u); }
double bell(double u) { return std::exp(-u * u / 2); }
double length(Vector v) { return std::hypot(v.dx, v.dy); }
}  // namespace

TEST(MobileRipples, GridIsCentredRowByRow) {
    EXPECT_TRUE(MobileRipples::grid({19, 100}).empty());
    EXPECT_TRUE(MobileRipples::grid({100, notANumber}).empty());
    EXPECT_TRUE(MobileRipples::grid({infinity, 100}).empty());
    EXPECT_EQ(MobileRipples::grid({20, 20}), (std::vector<Point>{{10, 10}}));
    const auto dots = MobileRipples::grid({70, 45});
    EXPECT_EQ(dots, (std::vector<Point>{{15, 12.5}, {35, 12.5}, {55, 12.5}, {15, 32.5}, {35, 32.5}, {55, 32.5}}));
    EXPECT_EQ(MobileRipples::grid({70, 70}).size(), 9u);
}

TEST(MobileRipples, LevelsSizesAndSwell) {
    struct Case { double level, diameter; };
    for (const auto& c : std::vector<Case>{{0, 2}, {1, 6.5}, {2, 6.5}, {-1, 2}, {notANumber, 2}, {0.5, 2 + 4.5 * 0.75}})
        EXPECT_CLOSE(MobileRipples::diameter(c.level), c.diameter) << c.level;
    EXPECT_NEAR(MobileRipples::swell(0.08), 0.7621, 1e-4);
    EXPECT_CLOSE(MobileRipples::swell(0.08), 0.75 + 0.25 * smooth(0.08 / 0.6));
    EXPECT_EQ(MobileRipples::swell(0.6), 1);
    EXPECT_EQ(MobileRipples::swell(100), 1);
    EXPECT_EQ(MobileRipples::swell(0), 0);
    EXPECT_EQ(MobileRipples::swell(-1), 0);
    EXPECT_EQ(MobileRipples::swell(notANumber), 0);
}

TEST(MobileRipples, ALiftLeavesARingOfThePressesSwell) {
    MobileRipples field;
    EXPECT_TRUE(field.isStill());
    field.press(7, {100, 100}, 10);
    EXPECT_FALSE(field.isStill());
    field.move(7, {110, 100}, 10.02);
    field.lift(7, 10.04);
    ASSERT_EQ(field.rings().size(), 1u);
    EXPECT_EQ(field.rings()[0].origin, (Point{110, 100}));
    EXPECT_EQ(field.rings()[0].start, 10.04);
    EXPECT_NEAR(field.rings()[0].strength, 0.3782, 1e-4);
    EXPECT_CLOSE(field.rings()[0].strength, 0.75 * smooth(0.5) + 0.25 * smooth(0.04 / 0.6));
    EXPECT_EQ(field.ringsStarted(), 1);

    // Touches that were never pressed, or already lifted, change nothing.
    field.move(7, {300, 300}, 11);
    field.lift(7, 11);
    field.lift(8, 11);
    EXPECT_EQ(field.rings().size(), 1u);
    EXPECT_EQ(field.ringsStarted(), 1);

    field.press(1, {0, 0}, 12);
    field.press(2, {50, 0}, 12);
    field.liftAll();
    EXPECT_EQ(field.rings().size(), 1u);
    field.prune(100);
    EXPECT_TRUE(field.isStill());
}

TEST(MobileRipples, KeepsTheNewest32RingsAndCountsThemAll) {
    MobileRipples field;
    for (int i = 0; i < 33; ++i) {
        field.press(i, {double(i), 0}, i);
        field.lift(i, i + 1.0);
    }
    ASSERT_EQ(field.rings().size(), 32u);
    EXPECT_EQ(field.rings().front().origin, (Point{1, 0}));
    EXPECT_EQ(field.rings().back().origin, (Point{32, 0}));
    EXPECT_EQ(field.ringsStarted(), 33);
}

TEST(MobileRipples, AMovingFingerLeavesWakeRingsEvery34PointsWhenTravelling) {
    MobileRipples field;
    field.press(1, {0, 0}, 0);
    field.move(1, {33.9, 0}, 1);
    EXPECT_TRUE(field.rings().empty());
    field.move(1, {34, 0}, 1);
    ASSERT_EQ(field.rings().size(), 1u);
    EXPECT_EQ(field.rings()[0], (MobileRipples::Ring{{34, 0}, 1, 0.45}));
    // The next wake is measured from the last one, not from the press.
    field.move(1, {60, 0}, 1.5);
    EXPECT_EQ(field.rings().size(), 1u);
    field.move(1, {34, 34}, 1.5);
    EXPECT_EQ(field.rings().size(), 2u);

    MobileRipples still(false);
    still.press(1, {0, 0}, 0);
    still.move(1, {500, 0}, 1);
    still.move(1, {0, 500}, 2);
    EXPECT_TRUE(still.rings().empty());
    still.lift(1, 3);
    EXPECT_EQ(still.rings().size(), 1u);
    EXPECT_EQ(still.rings()[0].origin, (Point{0, 500}));
}

TEST(MobileRipples, APressSwellsTheDotsAroundItAndPushesThemAside) {
    MobileRipples field;
    field.press(1, {100, 100}, 0);
    const double s = MobileRipples::swell(0.1);

    const auto under = field.state({100, 100}, 0.1);
    EXPECT_CLOSE(under.level, s);
    EXPECT_EQ(under.offset, (Vector{0, 0}));  // right under the finger: no push

    const auto near = field.state({100, 117}, 0.1);  // half a width below
    const double c = s * bell(0.5);
    EXPECT_CLOSE(near.level, c);
    EXPECT_CLOSE(near.offset.dx, 0);
    EXPECT_CLOSE(near.offset.dy, c * 3 * 0.5);

    const auto outside = field.state({100 + 2 * 34, 100}, 0.1);
    EXPECT_CLOSE(outside.offset.dx, s * bell(2) * 3);

    // Two presses combine as 1 − the product of what each leaves unlit.
    field.press(2, {100, 134}, 0);
    const auto between = field.state({100, 117}, 0.1);
    EXPECT_CLOSE(between.level, 1 - (1 - c) * (1 - c));
    EXPECT_NEAR(between.offset.dy, 0, 1e-12);

    MobileRipples still(false);
    still.press(1, {100, 100}, 0);
    const auto stillNear = still.state({100, 117}, 0.1);
    EXPECT_CLOSE(stillNear.level, c);
    EXPECT_EQ(stillNear.offset, (Vector{0, 0}));
}

TEST(MobileRipples, ATravellingRingRunsOutwardWithAnEchoThatDoesNotPush) {
    MobileRipples field;
    field.press(1, {0, 0}, 0);
    field.lift(1, 1);  // strength 1
    const double age = 0.5, radius = 420 * age, w = 34 * (1 + 0.3 * age), f = std::exp(-age / 1.2);

    const auto crest = field.state({radius, 0}, 1 + age);
    EXPECT_CLOSE(crest.level, f * (1 + 0.4 * bell(3.6)));
    EXPECT_CLOSE(crest.offset.dx, f * 3);
    EXPECT_CLOSE(crest.offset.dy, 0);

    // On the echo's crest, the ring's own bell lies beyond its cut at four widths: no push at all.
    const double beyondCut = radius - 4.05 * w;
    const auto echo = field.state({0, beyondCut}, 1 + age);
    EXPECT_CLOSE(echo.level, f * 0.4 * bell(0.45));
    EXPECT_EQ(echo.offset, (Vector{0, 0}));
    // Just inside the cut the ring pushes a little.
    const auto inside = field.state({0, radius - 3.95 * w}, 1 + age);
    EXPECT_CLOSE(inside.offset.dy, f * 3 * bell(3.95));

    // Far outside the ring, nothing.
    const auto ahead = field.state({radius + 5 * w, 0}, 1 + age);
    EXPECT_EQ(ahead.level, 0);
    EXPECT_EQ(ahead.offset, (Vector{0, 0}));
    // A ring not yet started counts as just started.
    EXPECT_EQ(field.state({17, 0}, 0).level, field.state({17, 0}, 1).level);
    EXPECT_GT(field.state({17, 0}, 0).level, 0.5);
}

TEST(MobileRipples, PushIsCappedAtTheGrowthOfADot) {
    MobileRipples field;
    for (int i = 0; i < 3; ++i) {
        field.press(i, {0, 0}, 0);
        field.lift(i, 1);
    }
    const auto crest = field.state({0, 420 * 0.1}, 1.1);
    EXPECT_CLOSE(crest.offset.dx, 0);
    EXPECT_CLOSE(crest.offset.dy, 4.5);
    const double c = std::exp(-0.1 / 1.2) * (1 + 0.4 * bell(3.6));
    EXPECT_CLOSE(crest.level, 1 - (1 - c) * (1 - c) * (1 - c));
}

TEST(MobileRipples, StillRingsFadeWhereTheyStarted) {
    MobileRipples still(false);
    still.press(1, {50, 50}, 0);
    still.lift(1, 1);
    const double age = 0.2, f = std::exp(-age / 0.28);
    EXPECT_CLOSE(still.state({50, 50}, 1 + age).level, f);
    const auto side = still.state({50 + 34, 50}, 1 + age);
    EXPECT_CLOSE(side.level, f * bell(1));
    EXPECT_EQ(side.offset, (Vector{0, 0}));
    EXPECT_EQ(still.state({50 + 5 * 34, 50}, 1 + age).level, 0);
}

TEST(MobileRipples, PruneDropsRingsTooFaintToSeeAndKeepsTheOrder) {
    MobileRipples field;
    for (int i = 0; i < 3; ++i) {
        field.press(i, {double(i), 0}, 0);
        field.lift(i, i == 1 ? 0.04 : 1.0);  // the middle ring is weaker and older
    }
    const double strong = 1.2 * std::log(140);  // a full ring fades out of sight after this
    field.prune(1 + strong - 0.01);
    ASSERT_EQ(field.rings().size(), 2u);
    EXPECT_EQ(field.rings()[0].origin, (Point{0, 0}));
    EXPECT_EQ(field.rings()[1].origin, (Point{2, 0}));
    field.prune(1 + strong + 0.01);
    EXPECT_TRUE(field.rings().empty());
    EXPECT_EQ(field.ringsStarted(), 3);

    MobileRipples still(false);
    still.press(1, {0, 0}, 0);
    still.lift(1, 1);
    still.prune(1 + 0.28 * std::log(140) - 0.01);
    EXPECT_EQ(still.rings().size(), 1u);
    still.prune(1 + 0.28 * std::log(140) + 0.01);
    EXPECT_TRUE(still.rings().empty());
}

TEST(MobileRipples, BadTimesAndPointsNeverGiveABadDot) {
    for (bool travels : {true, false}) {
        MobileRipples field(travels);
        field.press(1, {notANumber, 10}, 0);
        field.lift(1, 0.5);
        field.press(2, {10, 10}, notANumber);
        field.lift(2, 1);
        field.press(3, {20, 20}, 0);
        field.move(3, {infinity, 20}, 0.2);
        field.press(4, {30, 30}, 0);
        field.lift(4, 0.3);
        for (double time : {notANumber, infinity, -infinity, 0.0, 0.4, 2.0})
            for (Point dot : {Point{0, 0}, Point{30, 31}, Point{notANumber, 5}, Point{infinity, infinity}, Point{200, 40}}) {
                const auto s = field.state(dot, time);
                EXPECT_TRUE(s.level >= 0 && s.level <= 1) << travels << " " << time << " " << s.level;
                EXPECT_TRUE(std::isfinite(s.offset.dx) && std::isfinite(s.offset.dy)) << travels << " " << time;
                EXPECT_LE(length(s.offset), 4.5 + 1e-12);
            }
        field.prune(notANumber);
        field.prune(10);
        EXPECT_LE(field.rings().size(), 4u);
    }
}
