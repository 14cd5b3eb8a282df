#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "MorvaneCore/Tablet/MobilePageSwipe.h"

using namespace morvane;
using namespace morvane::MobilePageSwipe;
using MobileSwipe::Navigation;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::array allReveals{Reveal::back,         Reveal::forward,  Reveal::closingTab,
                                Reveal::reopeningTab, Reveal::olderTab, Reveal::newerTab};
}  // namespace

TEST(MobilePageSwipeReveal, FromNavigationsWithTheirPredicates) {
    EXPECT_EQ(reveal(Navigation::none), std::nullopt);
    EXPECT_EQ(reveal(Navigation::back), Reveal::back);
    EXPECT_EQ(reveal(Navigation::forward), Reveal::forward);
    EXPECT_EQ(reveal(Navigation::archiveTab), Reveal::closingTab);
    EXPECT_EQ(reveal(Navigation::reopenTab), Reveal::reopeningTab);

    struct Row { Reveal r; bool onTop, cards, outOfButton, intoButtonLast, intoButtonElse, bar, ticks; };
    for (const auto& row : std::vector<Row>{
             {Reveal::back, false, false, false, false, false, false, true},
             {Reveal::forward, true, false, false, false, false, false, true},
             {Reveal::closingTab, false, true, true, false, false, false, true},
             {Reveal::reopeningTab, true, true, false, true, false, false, true},
             {Reveal::olderTab, false, true, true, false, false, true, false},
             {Reveal::newerTab, true, true, false, true, true, true, false},
         }) {
        const int i = static_cast<int>(row.r);
        EXPECT_EQ(arrivesOnTop(row.r), row.onTop) << i;
        EXPECT_EQ(showsCards(row.r), row.cards) << i;
        EXPECT_EQ(comesOutOfTabButton(row.r), row.outOfButton) << i;
        EXPECT_EQ(leavesIntoTabButton(row.r, true), row.intoButtonLast) << i;
        EXPECT_EQ(leavesIntoTabButton(row.r, false), row.intoButtonElse) << i;
        EXPECT_EQ(alongBar(row.r), row.bar) << i;
        EXPECT_EQ(ticks(row.r), row.ticks) << i;
    }

    for (auto next : allReveals) {
        EXPECT_EQ(leads(next, std::nullopt), next);
        EXPECT_EQ(leads(next, Reveal::back), next);
        EXPECT_EQ(leads(next, Reveal::forward), next);
        for (auto underWay : {Reveal::closingTab, Reveal::reopeningTab, Reveal::olderTab, Reveal::newerTab})
            EXPECT_EQ(leads(next, underWay), underWay);
    }
    EXPECT_EQ(leads(std::nullopt, std::nullopt), std::nullopt);
}

TEST(MobilePageSwipeMagnet, LetGoPointsOfEachReveal) {
    EXPECT_DOUBLE_EQ(magnet(Reveal::back).letGoFinger(), 75);
    EXPECT_DOUBLE_EQ(magnet(Reveal::forward).letGoFinger(), 75);
    EXPECT_NEAR(magnet(Reveal::closingTab).letGoFinger(), 99.87, 0.005);
    EXPECT_NEAR(magnet(Reveal::reopeningTab).letGoFinger(), 99.87, 0.005);
    EXPECT_NEAR(magnet(Reveal::olderTab).letGoFinger(), 60.03, 0.005);
    EXPECT_NEAR(magnet(Reveal::newerTab).letGoFinger(), 60.03, 0.005);
    const Magnet tab = magnet(Reveal::closingTab);
    EXPECT_EQ(tab.catchUp(), (MobileMotion::Spring{0.26, 1}));
    EXPECT_EQ(tab.gap(), 30);
    EXPECT_TRUE(tab.turnsWithFinger());
    EXPECT_FALSE(magnet(Reveal::back).turnsWithFinger());
    EXPECT_TRUE(tab.holds());
    EXPECT_EQ(tab.held(10), 0);
    EXPECT_DOUBLE_EQ(tab.held(116), 12.4);
    EXPECT_DOUBLE_EQ(Magnet(5, 0, 2, {0.2, 1}, 0, false).letGoFinger(), 205);
    EXPECT_DOUBLE_EQ(Magnet(5, 0.001, 2, {0.2, 1}, 0, false).letGoFinger(), 205);
}

TEST(MobilePageSwipeMagnet, HistoryMagnetHoldsThenSpringsAfterTheFinger) {
    Magnet m = magnet(Reveal::back);
    EXPECT_EQ(m.step(-20, 1.0 / 60), (Magnet::Step{0, false}));
    EXPECT_DOUBLE_EQ(m.step(50, 1.0 / 60).page, 14);
    EXPECT_FALSE(m.step(74.99, 1.0 / 60).letGoNow);

    const double heldLag = m.lag();
    const auto letGo = m.step(74.999, 0.01);
    EXPECT_TRUE(letGo.letGoNow);
    EXPECT_TRUE(m.letGo());
    // Critically damped from the held lag toward no lag at all.
    const double omega = 2 * std::numbers::pi / 0.16, e = std::exp(-omega * 0.01);
    EXPECT_NEAR(m.lag(), e * heldLag * (1 + omega * 0.01), 1e-9);
    EXPECT_NEAR(letGo.page, 74.999 - m.lag(), 1e-9);

    double previous = m.lag();
    for (int frame = 0; frame < 30; ++frame) {
        const auto s = m.step(80, 1.0 / 120);
        EXPECT_FALSE(s.letGoNow);
        EXPECT_LE(m.lag(), previous);
        EXPECT_GE(m.lag(), 0);
        previous = m.lag();
    }
    EXPECT_EQ(m.step(80, 1.0 / 60).page, 80);  // snapped: no gap for history swipes

    EXPECT_TRUE(m.letGo());
    m.step(45, 1.0 / 60);  // 60 % of the let-go distance still lets go
    EXPECT_TRUE(m.letGo());
    m.step(44.9, 1.0 / 60);
    EXPECT_TRUE(m.holds());
    EXPECT_FALSE(m.step(74.9, 10).letGoNow);
    EXPECT_DOUBLE_EQ(m.step(74.9, 10).page, 74.9 * 0.28);
}

TEST(MobilePageSwipeMagnet, TabMagnetTracksTheFingersTurningPoints) {
    Magnet m = magnet(Reveal::closingTab);
    const double f = m.letGoFinger(), half = f / 2;
    struct Move { double d; bool letGo; };
    for (const auto& move : std::vector<Move>{
             {99, false},
             {100, true},
             {120, true},                    // the furthest point moves on
             {120 - half + 0.01, true},
             {120 - half - 0.01, false},     // half the let-go distance back from the furthest point
             {60, false},                    // the nearest point moves back
             {60 + half - 0.002, false},
             {60 + half - 0.0005, true},
             {200, true},
         }) {
        m.step(move.d, 1.0 / 60);
        EXPECT_EQ(m.letGo(), move.letGo) << move.d;
    }
    EXPECT_EQ(m.step(200, 10).page, 170);  // let go, it trails the finger by the gap
}

TEST(MobilePageSwipeMagnet, ATimeStepBelowZeroLeavesTheSpringAndSnapsOnlyWhenClose) {
    Magnet far(0, 1, 10, {0.16, 1}, 5, false);
    far.step(9, 1.0 / 60);
    EXPECT_TRUE(far.step(10, -1).letGoNow);
    EXPECT_EQ(far.lag(), 0);  // 5 points from its target: it stays where it was
    EXPECT_EQ(far.step(10, notANumber).page, 10);

    Magnet close(0, 1, 10, {0.16, 1}, 0.1, false);
    close.step(9, 1.0 / 60);
    EXPECT_EQ(close.step(10, -1).page, 9.9);

    Magnet stiff = magnet(Reveal::olderTab);
    stiff.step(70, 1.0 / 60);
    EXPECT_EQ(stiff.step(90, infinity).page, 60);
}

TEST(MobilePageSwipeMagnet, FiniteInputsNeverGiveANonFinitePage) {
    std::uint64_t seed = 12345;
    const auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    };
    for (auto r : allReveals) {
        Magnet m = magnet(r);
        for (int i = 0; i < 5000; ++i) {
            const double scale = std::pow(10, std::floor(next() * 12) - 2);
            const double d = (next() * 2 - 0.3) * scale * 100;
            const double dt = (next() - 0.1) * std::pow(10, std::floor(next() * 8) - 4);
            const auto s = m.step(d, dt);
            ASSERT_TRUE(std::isfinite(s.page) && s.page >= 0) << static_cast<int>(r) << " " << d << " " << dt;
            ASSERT_TRUE(std::isfinite(m.lag()));
        }
        for (double d : {notANumber, infinity, -infinity}) EXPECT_EQ(m.step(d, 1.0 / 60).page, 0) << d;
    }
}

TEST(MobilePageSwipeLift, CommitVelocityAndEdges) {
    struct Commit { bool letGo; double velocity, distance; bool commits; };
    for (const auto& c : std::vector<Commit>{
             {true, -500, 0, false}, {true, -499, 0, true}, {true, 0, 0, true},
             {false, 500, 100, false}, {false, 501, 30, false}, {false, 501, 31, true}, {false, 2000, 10, false},
         })
        EXPECT_EQ(commits(c.letGo, c.velocity, c.distance), c.commits) << c.letGo << " " << c.velocity << " " << c.distance;

    EXPECT_EQ(liftVelocity(800, 0.1), 0);
    EXPECT_EQ(liftVelocity(800, 0.099), 800);

    struct Initial { double velocity, from, to, expected; };
    for (const auto& c : std::vector<Initial>{
             {500, 0, 1, 0}, {500, 10, 9, 0}, {-500, 0, 100, 0}, {500, 0, 100, 5}, {-500, 100, 0, 5},
             {1e6, 0, 100, 40}, {notANumber, 0, 100, 0}, {infinity, 0, 100, 40}, {500, 0, notANumber, 0},
         })
        EXPECT_EQ(initialVelocity(c.velocity, c.from, c.to), c.expected) << c.velocity << " " << c.from << " " << c.to;

    struct Edge { double translation; Reveal r; double edge; };
    for (const auto& c : std::vector<Edge>{
             {120, Reveal::back, 120}, {-30, Reveal::back, 0}, {500, Reveal::closingTab, 400},
             {-120, Reveal::forward, 280}, {50, Reveal::newerTab, 400}, {-500, Reveal::reopeningTab, 0},
             {notANumber, Reveal::olderTab, 0}, {notANumber, Reveal::forward, 400},
         })
        EXPECT_EQ(topEdge(c.translation, 400, c.r), c.edge) << c.translation << " " << static_cast<int>(c.r);
    EXPECT_EQ(topEdge(10, -5, Reveal::back), 0);
    EXPECT_DOUBLE_EQ(underOffset(100, 400), -100);
    EXPECT_EQ(underOffset(400, 400), 0);
}

TEST(MobilePageSwipeLift, SnapshotLiftAndFades) {
    EXPECT_FALSE(liftsPicture(false, 10, 5));
    EXPECT_FALSE(liftsPicture(true, 1.49, std::nullopt));
    EXPECT_TRUE(liftsPicture(true, 1.5, std::nullopt));
    EXPECT_FALSE(liftsPicture(true, 0.2, 0.09));
    EXPECT_TRUE(liftsPicture(true, 0.2, 0.1));
    EXPECT_EQ(pictureFade(MobileTabCarousel::Growth::picture), 0);
    EXPECT_DOUBLE_EQ(pictureFade(MobileTabCarousel::Growth::live), 0.18);
    EXPECT_DOUBLE_EQ(pictureFade(MobileTabCarousel::Growth::liveUnderPicture), 0.45);
    EXPECT_EQ(shadow.back().first, shadowWidth);
}
