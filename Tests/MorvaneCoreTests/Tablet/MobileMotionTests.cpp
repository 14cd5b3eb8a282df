#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobileMotion.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;
using namespace morvane::MobileMotion;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MobileMotionSpring, DerivedValuesAndNamedSprings) {
    const double w = 2 * M_PI / 0.27;
    EXPECT_DOUBLE_EQ(accessoryEnter.stiffness(), w * w);
    EXPECT_DOUBLE_EQ(accessoryEnter.damping(), 2 * 0.6 * w);
    EXPECT_DOUBLE_EQ(accessoryEnter.overshoot(), std::exp(-M_PI * 0.6 / 0.8));
    EXPECT_EQ(tabRowSettle.overshoot(), 0);
    EXPECT_EQ((Spring{0.3, 2}.overshoot()), 0);
    EXPECT_EQ((Spring{0.3, 0}.overshoot()), 1);
    EXPECT_EQ((Spring{0.3, -0.5}.overshoot()), 1);
    EXPECT_EQ((Spring{0.3, -3}.overshoot()), 1);
    EXPECT_EQ((Spring{0.3, kNaN}.overshoot()), 0);
    EXPECT_EQ(tabRowSettle, (Spring{0.34, 1}));
    EXPECT_EQ(tabOpen, (Spring{0.26, 1}));
    EXPECT_EQ(flickTravel, flickTurn);
    EXPECT_NE(flickTravel, accessoryEnter);
    EXPECT_DOUBLE_EQ(frontCardTilt, 8 * M_PI / 180);
    EXPECT_DOUBLE_EQ(backCardTilt, -14 * M_PI / 180);
    EXPECT_DOUBLE_EQ(flickSwingLimit, 5 * M_PI / 180);
}

// The closed form must agree with itself: one long step equals many short ones, and the ratios
// the formula folds together move alike.
TEST(MobileMotionSpring, StepsComposeAndFoldTheirRatios) {
    for (const Spring& spring : std::vector<Spring>{tabRowSettle, accessoryEnter, Spring{0.3, 0.82}, Spring{0.5, 0}}) {
        auto state = Spring::State{120, -800};
        for (int i = 0; i < 60; ++i) state = spring.step(state.offset, state.velocity, 1.0 / 120);
        const auto once = spring.step(120, -800, 0.5);
        EXPECT_NEAR(state.offset, once.offset, 1e-9) << spring.response << " " << spring.dampingRatio;
        EXPECT_NEAR(state.velocity, once.velocity, 1e-8) << spring.response << " " << spring.dampingRatio;
    }
    for (double dt : {0.0, 0.016, 0.2, 1.5}) {
        EXPECT_EQ((Spring{0.4, 2}.step(50, 300, dt)), (Spring{0.4, 1}.step(50, 300, dt))) << dt;
        EXPECT_EQ((Spring{0.4, kNaN}.step(50, 300, dt)), (Spring{0.4, 1}.step(50, 300, dt))) << dt;
        EXPECT_EQ((Spring{0.4, -3}.step(50, 300, dt)), (Spring{0.4, 0}.step(50, 300, dt))) << dt;
    }
    // Undamped, a full period brings the state back.
    const auto around = Spring{0.5, 0}.step(10, 0, 0.5);
    EXPECT_NEAR(around.offset, 10, 1e-9);
    EXPECT_NEAR(around.velocity, 0, 1e-9);
    // The critical formula at one step, from the equation's own solution.
    const double w = 2 * M_PI / 0.4, t = 0.1;
    const auto critical = flickTravel.step(20, 100, t);
    EXPECT_DOUBLE_EQ(critical.offset, (20 + (100 + w * 20) * t) * std::exp(-w * t));
    EXPECT_DOUBLE_EQ(critical.velocity, (100 - w * (100 + 20 * w) * t) * std::exp(-w * t));
    EXPECT_DOUBLE_EQ(accessoryEnter.offset(20, 100, t), (Spring{0.27, 1}.step(20, 100, t).offset));
    EXPECT_DOUBLE_EQ(flickTravel.offset(20, 100, t), critical.offset);
}

TEST(MobileMotionSpring, OddTimesAndRatiosKeepThePoseFinite) {
    EXPECT_EQ(tabOpen.step(7, 3, -1), (Spring::State{7, 3}));
    EXPECT_EQ(tabOpen.step(7, 3, kNaN), (Spring::State{7, 3}));
    EXPECT_EQ(tabOpen.step(7, 3, kInf), (Spring::State{0, 0}));
    EXPECT_EQ(accessoryEnter.step(7, 3, kInf), (Spring::State{0, 0}));
    // An infinitely stiff spring is at rest as soon as any time passes.
    EXPECT_EQ((Spring{0, 1}.step(7, 3, 0.01)), (Spring::State{0, 0}));
    EXPECT_EQ((Spring{-1, 0.5}.step(7, 3, 0.01)), (Spring::State{0, 0}));
    EXPECT_EQ((Spring{kNaN, 0.5}.step(7, 3, 0)), (Spring::State{7, 3}));
    EXPECT_EQ((Spring{kInf, 0.5}.step(7, 3, 2)), (Spring::State{13, 3}));
    EXPECT_EQ(tabOpen.offset(7, 3, -2), 7);

    struct Case { Spring spring; double x, v, dt; };
    for (const auto& c : std::vector<Case>{
             {tabOpen, DBL_MAX, DBL_MAX, 1e-3},
             {tabOpen, DBL_MAX, -DBL_MAX, 0.5},
             {accessoryEnter, -DBL_MAX, DBL_MAX, 1e-3},
             {tabOpen, 1e300, 1e300, 1e300},
             {accessoryEnter, 1e300, 0, 1e300},
             {Spring{1e-300, 1}, 5, 5, 1e-3},
             {Spring{1e-300, 0.5}, 5, 5, 1e-310},
             {Spring{1e300, 0.5}, DBL_MAX, DBL_MAX, 1e300},
             {Spring{DBL_TRUE_MIN, 0.99}, DBL_MAX, 1, DBL_TRUE_MIN},
         }) {
        const auto s = c.spring.step(c.x, c.v, c.dt);
        EXPECT_TRUE(std::isfinite(s.offset) && std::isfinite(s.velocity)) << c.spring.response << " " << c.x << " " << c.dt;
        EXPECT_TRUE(std::isfinite(c.spring.offset(c.x, c.v, c.dt))) << c.spring.response << " " << c.x << " " << c.dt;
    }
    // A value that overflows is held at the end of the range, with its sign.
    EXPECT_EQ(tabOpen.step(DBL_MAX, 0, 0.04).velocity, -DBL_MAX);
}

TEST(MobileMotionSpring, RemainingShareAndSettleTime) {
    EXPECT_EQ(tabOpen.remaining(0), 1);
    EXPECT_EQ(tabOpen.remaining(-1), 1);
    EXPECT_EQ(tabOpen.remaining(kInf), 0);
    EXPECT_EQ(tabOpen.timeToWithin(1), 0);
    EXPECT_EQ(tabOpen.timeToWithin(3), 0);
    // The settle time reads the critically damped share only.
    const double settle = Spring{0.4, 1}.timeToWithin(0.01);
    for (double ratio : {0.0, 0.3, 0.82, 2.0}) EXPECT_EQ((Spring{0.4, ratio}.timeToWithin(0.01)), settle) << ratio;
    // (1 + u) e^−u = 0.01 at u = 6.638352067993812.
    EXPECT_NEAR(settle, 6.638352067993812 / (2 * M_PI / 0.4), 1e-12);
    EXPECT_LE(flickTravel.remaining(settle), 0.01);
    EXPECT_GT(flickTravel.remaining(settle - 1e-12), 0.01);
    // No share left at all is reached only once doubles run out; a negative share is the same.
    const double never = tabOpen.timeToWithin(0);
    EXPECT_TRUE(std::isfinite(never));
    EXPECT_EQ(tabOpen.remaining(never), 0);
    EXPECT_EQ(tabOpen.timeToWithin(-1), never);
    EXPECT_EQ(tabOpen.timeToWithin(kNaN), never);
    EXPECT_EQ((Spring{0, 1}.timeToWithin(0.01)), 0);
    EXPECT_EQ((Spring{kInf, 1}.timeToWithin(0.01)), kInf);
}

// Each closed-form step against SciPy's integration of x″ = −k x − c x′ for the same spring
// (a ratio above 1 integrated as 1 and one below 0 as 0, as the step reads them), both in one
// step and in display-frame steps.
TEST(MobileMotionSpring, AgreesWithANumericalIntegration) {
    MORVANE_REQUIRE_PYTHON("/usr/bin/python3");
    const std::string script = R"(
import math, sys
from scipy.integrate import solve_ivp
for line in open(sys.argv[1]):
    r, z, x0, v0, *times = map(float, line.split())
    z = min(max(z, 0.0), 1.0)
    w = 2 * math.pi / r
    f = lambda t, y: [y[1], -w * w * y[0] - 2 * z * w * y[1]]
    s = solve_ivp(f, (0, times[-1]), [x0, v0], method='DOP853', t_eval=times, rtol=1e-13, atol=1e-12)
    print(' '.join(repr(a) + ' ' + repr(b) for a, b in zip(s.y[0], s.y[1])))
)";
    const std::vector<Spring> springs{tabRowSettle, tabOpen, accessoryEnter, flickTravel, Spring{0.3, 0.82},
                                      Spring{0.5, 0}, Spring{0.45, 0.2}, Spring{0.35, 2.5}, Spring{0.6, -0.5}};
    struct Start { double x, v; };
    const std::vector<Start> starts{{300, 0}, {-120, 2400}, {0, -1500}, {44.5, 44.5}};
    // Whole frames at 120 Hz, so that frame steps land on the sampled times.
    const std::vector<int> frames{1, 7, 24, 60, 150};
    std::ostringstream input;
    input.precision(17);
    for (const auto& spring : springs)
        for (const auto& start : starts) {
            input << spring.response << ' ' << spring.dampingRatio << ' ' << start.x << ' ' << start.v;
            for (int f : frames) input << ' ' << f / 120.0;
            input << '\n';
        }
    std::istringstream out(PythonPeer::run(script, input.str(), "/usr/bin/python3"));
    int compared = 0;
    for (const auto& spring : springs)
        for (const auto& start : starts) {
            auto framed = Spring::State{start.x, start.v};
            int at = 0;
            for (int f : frames) {
                double x = kNaN, v = kNaN;
                ASSERT_TRUE(out >> x >> v) << "the peer gave no answer: is python3-scipy installed?";
                for (; at < f; ++at) framed = spring.step(framed.offset, framed.velocity, 1.0 / 120);
                const auto once = spring.step(start.x, start.v, f / 120.0);
                const std::string where = std::to_string(spring.response) + "/" + std::to_string(spring.dampingRatio) + " from " +
                                          std::to_string(start.x) + " at frame " + std::to_string(f);
                EXPECT_NEAR(once.offset, x, 1e-6) << where;
                EXPECT_NEAR(once.velocity, v, 1e-6) << where;
                EXPECT_NEAR(framed.offset, x, 1e-6) << where;
                EXPECT_NEAR(framed.velocity, v, 1e-6) << where;
                ++compared;
            }
        }
    EXPECT_EQ(compared, int(springs.size() * starts.size() * frames.size()));
}

TEST(MobileMotion, EaseOutAndSwitcherDrag) {
    struct Case { double t, expected; };
    for (const auto& c : std::vector<Case>{{0.5, 0.875}, {-1, 0}, {2, 1}, {0, 0}, {1, 1}, {kNaN, 0}, {kInf, 1}, {-kInf, 0}})
        EXPECT_EQ(easeOut(c.t), c.expected) << c.t;
    struct Drag { double up, speed; bool opens; };
    for (const auto& c : std::vector<Drag>{{50, 600, true}, {15, 900, false}, {111, 0, true}, {110, 0, false},
                                           {20, 900, false}, {21, 500, false}, {21, 501, true}, {kNaN, 900, false}})
        EXPECT_EQ(opensSwitcher(c.up, c.speed), c.opens) << c.up << " " << c.speed;
    EXPECT_EQ(switcherProgress(150), 0.5);
    EXPECT_EQ(switcherProgress(-5), 0);
    EXPECT_EQ(switcherProgress(900), 1);
    EXPECT_EQ(switcherProgress(kNaN), 0);
    EXPECT_EQ(flickCardProgress(50, 200), 0.25);
    EXPECT_EQ(flickCardProgress(0.5, 1), 0.5);  // no start height: the drag itself
    EXPECT_EQ(flickCardProgress(300, 200), 1);
    EXPECT_EQ(flickCardProgress(kNaN, 200), 0);
}

TEST(MobileMotion, TabRowRiseFadeAndWave) {
    EXPECT_EQ(tabRowRise(500, 844), 368);
    EXPECT_EQ(tabRowRise(900, 844), 24);
    EXPECT_EQ(tabRowSlideIn(100, 390), 314);
    EXPECT_EQ(tabRowFade(300, true, tabRowSettle), (Fade{0, 0.15}));
    // Scanned in whole 240ths: the first sample within 30 points, then within half a point.
    struct Case { double rise; Spring spring; int delay, end; };
    for (const auto& c : std::vector<Case>{{300, tabRowSettle, 51, 113}, {300, accessoryEnter, 25, 69}, {40, tabRowSettle, 13, 83}}) {
        const auto fade = tabRowFade(c.rise, false, c.spring);
        EXPECT_EQ(fade.delay, c.delay / 240.0) << c.rise << " " << c.spring.dampingRatio;
        EXPECT_EQ(fade.duration, c.end / 240.0 - c.delay / 240.0) << c.rise << " " << c.spring.dampingRatio;
    }
    EXPECT_EQ(tabRowFade(20, false, tabRowSettle).delay, 0);
    // Rising by half a point or less shows the row at once, for the shortest fade.
    EXPECT_EQ(tabRowFade(0.5, false, tabRowSettle), (Fade{0, 1.0 / 60}));
    EXPECT_EQ(tabRowFade(kNaN, false, tabRowSettle), (Fade{0, 1.0 / 60}));
    // The scan stops at 3 seconds on a slow spring.
    EXPECT_EQ(tabRowFade(1e6, false, Spring{5, 1}), (Fade{3, 1.0 / 60}));

    const std::vector<double> wave{0, 0.02, 0.04, 0.048, 0.0512, 0.05248, 0.052992};
    for (int n = 0; n <= 6; ++n) EXPECT_NEAR(tabRowWaveDelay(n), wave[n], 1e-15) << n;
    EXPECT_EQ(tabRowWaveDelay(-4), 0);
    EXPECT_EQ(tabRowWaveDelay(40), tabRowWaveDelay(6));
    EXPECT_EQ(tabRowWaveDelay(5, 2), 0);
    EXPECT_EQ(tabRowWaveDelay(2, 2), 0);
    EXPECT_EQ(tabRowWaveDelay(0, 9), tabRowWaveDelay(6));
    EXPECT_EQ(tabRowWaveDelay(1, 4), tabRowWaveDelay(3));
    EXPECT_EQ(tabRowWaveDelay(INT_MIN, INT_MAX), tabRowWaveDelay(6));
    EXPECT_EQ(tabRowWaveDelay(INT_MAX, INT_MIN), 0);
}

TEST(MobileMotionFlick, GrowthLaunchAndSwing) {
    EXPECT_DOUBLE_EQ(flickGrowth(0.8, 0.375), 1.01);
    for (double t : {0.5, 0.7, 2.0, kInf}) EXPECT_EQ(flickGrowth(0.8, t), 1) << t;
    EXPECT_EQ(flickGrowth(0.8, 0), 0.8);
    EXPECT_EQ(flickGrowth(0.8, -1), 0.8);
    EXPECT_EQ(flickGrowth(0.8, kNaN), 0.8);
    // Halfway up: q = 0.5 eases by (0.5 + 0.75) / 2.
    EXPECT_DOUBLE_EQ(flickGrowth(0.8, 0.1875), 0.8 + 0.21 * 0.625);
    // Halfway down from the overshoot: e = 0.5.
    EXPECT_DOUBLE_EQ(flickGrowth(0.8, 0.4375), 1.01 - 0.01 * 0.5);

    struct Case { Vector v, expected; };
    for (const auto& c : std::vector<Case>{{{0, 0}, {0, -600}},
                                           {{5000, 200}, {7200, -100}},
                                           {{0.5, 0.4}, {0, -600}},
                                           {{-100, -900}, {-180, -900}},
                                           {{0, -9000}, {0, -4000}},
                                           {{kNaN, 5000}, {0, -600}},
                                           {{-kInf, kInf}, {-7200, -100}}})
        EXPECT_EQ(flickLaunch(c.v), c.expected) << c.v.dx << " " << c.v.dy;

    EXPECT_EQ(flickSwingTarget(170), 0.05);
    EXPECT_EQ(flickSwingTarget(9000), flickSwingLimit);
    EXPECT_EQ(flickSwingTarget(-9000), -flickSwingLimit);
    EXPECT_EQ(flickSwingTarget(kNaN), 0);
    const auto swing = flickSwingStep(0.01, 0.2, 0.05, 0.01);
    EXPECT_DOUBLE_EQ(swing.speed, 0.2 + 0.01 * (0.04 * 420 - 0.2 * 30));
    EXPECT_DOUBLE_EQ(swing.angle, 0.01 + 0.01 * swing.speed);
    EXPECT_EQ(flickSwingStep(0.01, 0.2, 0.05, -1), (Swing{0.01, 0.2}));
    EXPECT_EQ(flickSwingStep(0.01, 0.2, 0.05, kNaN), (Swing{0.01, 0.2}));
    const auto wild = flickSwingStep(-DBL_MAX, DBL_MAX, DBL_MAX, 0);
    EXPECT_EQ(wild, (Swing{-DBL_MAX, DBL_MAX}));
    const auto far = flickSwingStep(-DBL_MAX, 0, DBL_MAX, 1e300);
    EXPECT_TRUE(std::isfinite(far.angle) && std::isfinite(far.speed));
}

TEST(MobileMotionFlick, LandingFlightEndsAtRest) {
    const FlickLanding still{{100, 200}, {100, 200}, {0, 0}, 0, 0, 1};
    EXPECT_FALSE(still.frame(0.49).done);
    EXPECT_EQ(still.frame(0.5), still.rest());
    EXPECT_EQ(still.rest(), (FlickLanding::Frame{{100, 200}, 0, 1, 1, true}));

    const FlickLanding thrown{{180, 900}, {195, 420}, {-300, -2200}, 0.14, 3, 0.8};
    const double w = 2 * M_PI / 0.4, t = 0.1, decay = std::exp(-w * t);
    const auto f = thrown.frame(t);
    EXPECT_DOUBLE_EQ(f.center.x, 195 + (-15 + (-300 + w * -15) * t) * decay);
    EXPECT_DOUBLE_EQ(f.center.y, 420 + (480 + (-2200 + w * 480) * t) * decay);
    EXPECT_DOUBLE_EQ(f.angle, (0.14 + (3 + w * 0.14) * t) * decay);
    EXPECT_DOUBLE_EQ(f.scale, flickGrowth(0.8, t));
    EXPECT_DOUBLE_EQ(f.grown, (f.scale - 0.8) / 0.2);
    EXPECT_FALSE(f.done);
    // At the overshoot the growth reads as complete, not beyond.
    EXPECT_EQ(thrown.frame(0.375).grown, 1);
    EXPECT_EQ(thrown.frame(-1), thrown.frame(0));
    EXPECT_EQ(thrown.frame(kNaN), thrown.frame(0));
    EXPECT_EQ(thrown.frame(0).center, thrown.from);

    // Still far from rest at 2 seconds: it lands there, not before.
    const FlickLanding slow{{0, 0}, {0, 1e12}, {0, 0}, 0, 0, 1};
    EXPECT_FALSE(slow.frame(1.99).done);
    EXPECT_EQ(slow.frame(2), slow.rest());
    EXPECT_EQ(slow.frame(1.99).grown, 1);

    const auto frames = thrown.frames(1.0 / 60);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), thrown.frame(0));
    EXPECT_EQ(frames.back(), thrown.rest());
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_FALSE(frames[i].done) << i;
    double t60 = 0;
    for (std::size_t i = 0; i < frames.size(); ++i, t60 += 1.0 / 60) EXPECT_EQ(frames[i], thrown.frame(t60)) << i;
    EXPECT_EQ(slow.frames(0.25).size(), 9u);  // 0, 0.25 … 2
    for (double every : {0.0, -1.0, kNaN, kInf, 1e-9})
        EXPECT_EQ(thrown.frames(every), std::vector<FlickLanding::Frame>{thrown.rest()}) << every;

    const FlickLanding apart{{-DBL_MAX, DBL_MAX}, {DBL_MAX, -DBL_MAX}, {DBL_MAX, 0}, 1, DBL_MAX, 0.5};
    for (double at : {0.0, 0.01, 1.0}) {
        const auto g = apart.frame(at);
        EXPECT_TRUE(std::isfinite(g.center.x) && std::isfinite(g.center.y) && std::isfinite(g.angle)) << at;
    }
}

TEST(MobileMotionFlick, CardFrames) {
    const Rect screen{0, 0, 390, 844};
    EXPECT_EQ(flickCardFrame(screen, 760, 60, 16, 20), (Rect{16, 390, 350 * 390.0 / 844, 350}));
    EXPECT_EQ(flickCardFrame(screen, 40, 60, 16, 20), (Rect{16, 20, 0, 0}));
    EXPECT_EQ(flickCardFrame({10, 0, 390, 0}, 760, 60, 16, 20), (Rect{26, 390, 0, 350}));
    EXPECT_EQ(flickStartFrame(screen, 760, 12), (Rect{12, 12, 366, 736}));
    EXPECT_EQ(flickStartFrame({0, 0, 10, 844}, 10, 12), (Rect{12, 12, 0, 0}));
    EXPECT_DOUBLE_EQ(flickCardLimit(734, 844), 200);
    EXPECT_EQ(flickCardLimit(900, 844), 0);
}

TEST(MobileMotion, TicketLetsOnlyTheNewestFinish) {
    Ticket ticket;
    EXPECT_EQ(ticket.current, 0);
    const auto first = ticket.next();
    EXPECT_TRUE(ticket.isCurrent(first));
    const auto second = ticket.next();
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(ticket.isCurrent(first));
    EXPECT_TRUE(ticket.isCurrent(second));
    EXPECT_EQ(ticket, (Ticket{2}));
}
