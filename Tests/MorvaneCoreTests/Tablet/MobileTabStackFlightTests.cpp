#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobilePageSwipeCards.h"
#include "MorvaneCore/Tablet/MobileTabCarousel.h"
#include "MorvaneCore/Tablet/MobileTabStackFlight.h"

using namespace morvane;
using namespace morvane::MobileTabStackFlight;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

void expectPose(const Pose& got, const Pose& want, const std::string& note) {
    EXPECT_NEAR(got.frame.x, want.frame.x, 1e-9) << note;
    EXPECT_NEAR(got.frame.y, want.frame.y, 1e-9) << note;
    EXPECT_NEAR(got.frame.width, want.frame.width, 1e-9) << note;
    EXPECT_NEAR(got.frame.height, want.frame.height, 1e-9) << note;
    EXPECT_NEAR(got.angle, want.angle, 1e-12) << note;
    EXPECT_NEAR(got.cornerRadius, want.cornerRadius, 1e-12) << note;
}

// The button's pose, centred at (20, 20), and the row's, centred at (200, 350).
const Pose button{{0, 0, 40, 40}, 0.3, 8};
const Pose row{{100, 200, 200, 300}, 0, 17};
}  // namespace

TEST(MobileTabStackFlight, ProgressFollowsTheSpringFromRest) {
    for (double t : {0.0, -1.0, notANumber}) EXPECT_EQ(progress(outSpring, t), (Progress{0, false})) << t;
    EXPECT_NEAR(progress(outSpring, 0.1).progress, 1 + outSpring.step(-1, 0, 0.1).offset, 1e-15);
    EXPECT_FALSE(progress(outSpring, 0.1).done);
    const Progress late = progress(inSpring, 2);
    EXPECT_TRUE(late.done);
    EXPECT_NEAR(late.progress, 1, 0.001);
    // Done only once both the offset and the velocity have died down.
    double t = 0;
    while (!progress(shuffleSpring, t).done) t += 1.0 / 240;
    const auto s = shuffleSpring.step(-1, 0, t), before = shuffleSpring.step(-1, 0, t - 1.0 / 240);
    EXPECT_TRUE(std::abs(s.offset) < 0.001 && std::abs(s.velocity) < 0.01);
    EXPECT_FALSE(std::abs(before.offset) < 0.001 && std::abs(before.velocity) < 0.01);
}

TEST(MobileTabStackFlight, CardsFlyAlongTheirCurvesAndArc) {
    struct Case { bool out; double progress; Pose expected; };
    for (const auto& c : std::vector<Case>{
             {true, 0, button},
             {true, -2, button},
             {true, notANumber, button},
             {true, 1, row},
             {true, 0.5, {{-27, 100, 120, 170}, 0.15, 12.5}},   // a quarter of the way in x, 32 points left of it
             {true, 1.5, {{285, 300, 280, 430}, 0, 17}},
             {false, 0, button},
             {false, 1, row},
             {false, 0.5, {{63, 100, 120, 170}, 0.15, 12.5}},    // three quarters of the way in x
             {false, 1.5, {{150, 300, 280, 430}, 0, 17}},
         })
        expectPose(c.out ? outOfButton(c.progress, button, row) : intoButton(c.progress, button, row), c.expected,
                   (c.out ? "out " : "in ") + std::to_string(c.progress));
}

TEST(MobileTabStackFlight, PosesMixAndShift) {
    expectPose(button.mixed(row, 0.5), {{50, 100, 120, 170}, 0.15, 12.5}, "half");
    expectPose(button.mixed(row, 2), {{200, 400, 360, 560}, -0.3, 26}, "beyond");
    EXPECT_EQ(row.offset(-30), (Pose{{70, 200, 200, 300}, 0, 17}));
}

TEST(MobileTabStackFlight, SnapshotAndHeaderFrames) {
    struct Case { Size image; double share; Rect expected; };
    for (const auto& c : std::vector<Case>{
             {{100, 200}, 0, {10, -5, 50, 100}},
             {{100, 200}, 0.5, {10, 7.5, 50, 100}},
             {{100, 200}, 1, {10, 20, 50, 100}},
             {{100, 200}, 3, {10, 20, 50, 100}},
             {{100, 200}, notANumber, {10, -5, 50, 100}},
             {{0, 200}, 0, {10, 20, 50, 50}},
         })
        EXPECT_EQ(pictureFrame(c.image, {10, 20, 50, 50}, c.share), c.expected) << c.image.width << " " << c.share;
    EXPECT_EQ(pictureFrame({100, 100}, {60, 70, -50, -50}, 1), (Rect{10, 20, 50, 50}));

    EXPECT_EQ(headerFrame({30, 40, 100, 20}, {10, 20, 200, 300}, {400, 800}), (Rect{40, 40, 200, 40}));
    EXPECT_EQ(headerFrame({30, 40, 100, 20}, {10, 20, 0.5, 300}, {400, 800}), (Rect{8000, 8000, 40000, 8000}));
}

TEST(MobileTabStackFlight, ClosingAndTheButtonsRise) {
    EXPECT_EQ(close(true), Close::buttonRises);
    EXPECT_EQ(close(false), Close::cardsFlyIn);
    EXPECT_EQ(buttonRise(760, 40, 800), 60);
    EXPECT_EQ(buttonRise(820, 40, 800), 0);  // the top edge on the screen's bottom edge
    EXPECT_EQ(buttonRise(900, 40, 800), 0);
}

TEST(MobileTabStackFlight, ArrivalAfterTheOrderChanged) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random(), fresh = UUID::random();
    const std::vector<UUID> before{a, b, c, d};
    struct Case { UUID id; int index; Arrival expected; };
    for (const auto& k : std::vector<Case>{
             {a, 0, Arrival::stays()},
             {b, 1, Arrival::stays()},
             {b, 0, Arrival::moves(1)},
             {a, 1, Arrival::moves(0)},
             {c, 1, Arrival::fromLeft()},   // third before: not among the first two
             {fresh, 1, Arrival::fromLeft()},
             {c, 3, Arrival::appears()},
             {d, 3, Arrival::stays()},
             {d, 5, Arrival::appears()},
             {a, 5, Arrival::moves(0)},     // outside the previous order: the first rule is skipped
             {a, -1, Arrival::moves(0)},
         })
        EXPECT_EQ(arrival(k.id, k.index, before), k.expected) << k.index;
    EXPECT_EQ(arrival(a, 0, {}), Arrival::appears());
    EXPECT_TRUE(Arrival::moves(0).isAnimated());
    EXPECT_TRUE(Arrival::fromLeft().isAnimated());
    EXPECT_FALSE(Arrival::stays().isAnimated());
    EXPECT_FALSE(Arrival::appears().isAnimated());
}

// Zero and negative sizes, insets wider than the screen and progress far past either end.
TEST(MobileTabletPoses, FiniteInputsGiveFinitePoses) {
    const auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    const std::vector<double> sizes{0, 1, 20, 40, 41, 390, -50}, progresses{-5, 0, 0.5, 1, 7};
    for (double w : sizes)
        for (double p : progresses) {
            const std::string note = std::to_string(w) + " at " + std::to_string(p);
            const auto page = MobilePageSwipe::leavingPage(p, 10, w, 844, 59, 760, 40);
            EXPECT_TRUE(finite({page.center.x, page.center.y, page.size.height, page.scale, page.cornerRadius})) << note;
            const auto beside = MobilePageSwipe::cardBeside(page, 59);
            EXPECT_TRUE(finite({beside.center.x, beside.center.y, beside.size.width, beside.size.height})) << note;
            const auto card = MobilePageSwipe::arrivingCard(p, {w, w, w, w}, 0.1, 10, page.center.x, w, 59, 760);
            EXPECT_TRUE(finite({card.center.x, card.center.y, card.size.width, card.size.height, card.angle})) << note;
            const Pose flown = intoButton(p, {{0, 0, w, w}, 0, 0}, {{w, w, 0, 0}, 1, 17});
            EXPECT_TRUE(finite({flown.frame.x, flown.frame.y, flown.frame.width, flown.angle})) << note;
            const Rect picture = pictureFrame({w, 2 * w}, {0, 0, w, w}, p);
            EXPECT_TRUE(finite({picture.x, picture.y, picture.width, picture.height})) << note;

            const Size screen{w, 844};
            const SideInsets insets{30, 30};
            const auto placed = MobileTabCarousel::placement(p, screen, insets, false, 0.5);
            EXPECT_TRUE(finite({placed.frame.x, placed.frame.width, placed.scale, placed.dim})) << note;
            EXPECT_TRUE(finite({MobileTabCarousel::position(p, 200, 5, screen, insets),
                                MobileTabCarousel::velocity(-900, p, 5, screen, insets)}))
                << note;
            const auto live = MobileTabCarousel::livePage({0, 0, w, w}, screen, {0, 0, w / 2, w / 2});
            const Rect back = MobileTabCarousel::containerRect({0, 0, w, w}, live, screen);
            EXPECT_TRUE(finite({live.center.x, live.scale, back.x, back.width})) << note;
        }
}
