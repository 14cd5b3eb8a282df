// The tablet and phone chrome's per-frame motion: each step runs once per display frame for
// every moving thing, so each must stay under 1 µs; a whole ripple field's frame, 2,000 dots
// under two fingers and the full 32 rings, must stay under 2 ms (within a 120 Hz frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "MorvaneCore/Tablet/MobileBarCollapse.h"
#include "MorvaneCore/Tablet/MobileBottomBar.h"
#include "MorvaneCore/Tablet/MobileHaptics.h"
#include "MorvaneCore/Tablet/MobileLoadingBar.h"
#include "MorvaneCore/Tablet/MobileMotion.h"
#include "MorvaneCore/Tablet/MobilePageSwipe.h"
#include "MorvaneCore/Tablet/MobilePageSwipeCards.h"
#include "MorvaneCore/Tablet/MobilePullRing.h"
#include "MorvaneCore/Tablet/MobileRipples.h"
#include "MorvaneCore/Tablet/MobileTabCarousel.h"
#include "MorvaneCore/Tablet/MobileTabStackFlight.h"

namespace morvane {
namespace {

void SpringStep(benchmark::State& state, MobileMotion::Spring spring) {
    MobileMotion::Spring::State s{320, -1800};
    for (auto _ : state) {
        s = spring.step(s.offset, s.velocity, 1.0 / 120);
        // Restart once at rest, so that every step works on a moving spring.
        if (std::abs(s.offset) < 1e-3) s = {320, -1800};
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK_CAPTURE(SpringStep, critical, MobileMotion::tabRowSettle)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(SpringStep, bouncy, MobileMotion::accessoryEnter)->Unit(benchmark::kNanosecond);

void FlickLandingFrame(benchmark::State& state) {
    const MobileMotion::FlickLanding landing{{180, 900}, {195, 420}, {-300, -2200}, 0.14, 3, 0.8};
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(landing.frame(t));
        t = t < 0.6 ? t + 1.0 / 120 : 0;
    }
}
BENCHMARK(FlickLandingFrame)->Unit(benchmark::kNanosecond);

void FlickSwingStep(benchmark::State& state) {
    MobileMotion::Swing swing{0, 0};
    for (auto _ : state) {
        swing = MobileMotion::flickSwingStep(swing.angle, swing.speed, MobileMotion::flickSwingTarget(2400), 1.0 / 120);
        benchmark::DoNotOptimize(swing);
    }
}
BENCHMARK(FlickSwingStep)->Unit(benchmark::kNanosecond);

// A scroll that runs the bar closed and back, crossing the dead zone at each turn.
void BarCollapseDrag(benchmark::State& state) {
    MobileBarCollapse bar;
    bar.touchBegan();
    int i = 0;
    for (auto _ : state) {
        const double amount = (i++ / 40) % 2 ? -3.5 : 3.5;
        benchmark::DoNotOptimize(bar.dragged(amount, true, true));
        benchmark::DoNotOptimize(MobileBottomBar::top({390, 844}, 34, bar.progress(), 3));
    }
}
BENCHMARK(BarCollapseDrag)->Unit(benchmark::kNanosecond);

// A pull down and back: the haptic tick, the ring's fill and its wobble, each frame.
void PullFrame(benchmark::State& state) {
    MobilePullHaptics haptics;
    const MobilePullRing::Bump bump = MobilePullRing::bump(1400);
    int i = 0;
    for (auto _ : state) {
        const double pull = 70 + 70 * std::sin(i++ * 0.01);
        benchmark::DoNotOptimize(haptics.tick(pull));
        benchmark::DoNotOptimize(MobilePullRing::progress(pull));
        benchmark::DoNotOptimize(MobilePullRing::lap(bump, pull / 140));
    }
}
BENCHMARK(PullFrame)->Unit(benchmark::kNanosecond);

void RippleFieldFrame(benchmark::State& state) {
    MobileRipples field(state.range(0) != 0);
    const std::vector<Point> dots = MobileRipples::grid({1000, 800});
    // Forty fingers lifted over the last second and a half, of which the newest 32 rings stay,
    // then two fingers held down.
    for (int i = 0; i < 40; ++i) {
        field.press(i, {double(i * 97 % 1000), double(i * 61 % 800)}, i * 0.03);
        field.lift(i, i * 0.03 + 0.1);
    }
    field.press(100, {300, 300}, 1.0);
    field.press(101, {700, 500}, 1.1);
    for (auto _ : state) {
        double total = 0;
        for (const Point& dot : dots) {
            const auto s = field.state(dot, 1.3);
            total += s.level + s.offset.dx;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["dots"] = double(dots.size());
    state.counters["rings"] = double(field.rings().size());
}
BENCHMARK(RippleFieldFrame)->Arg(1)->Arg(0)->ArgName("travels")->Unit(benchmark::kMillisecond);

void LoadingBarFinish(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MobileLoadingBar::finishShare(t));
        t = t < 0.45 ? t + 1.0 / 120 : 0;
    }
}
BENCHMARK(LoadingBarFinish)->Unit(benchmark::kNanosecond);

void PageSwipeMagnetStep(benchmark::State& state) {
    auto magnet = MobilePageSwipe::magnet(MobilePageSwipe::Reveal::closingTab);
    double d = 0;
    for (auto _ : state) {
        d = d > 200 ? 0 : d + 1.7;
        benchmark::DoNotOptimize(magnet.step(d, 1.0 / 120));
    }
}
BENCHMARK(PageSwipeMagnetStep)->Unit(benchmark::kNanosecond);

void PageSwipeCardsFrame(benchmark::State& state) {
    auto cards = MobilePageSwipe::Cards::tab(MobilePageSwipe::Reveal::closingTab);
    bool out = true;
    for (auto _ : state) {
        const double p = cards.step(out, 1.0 / 120);
        if (p == (out ? 1 : 0)) out = !out;
        const auto leaving = MobilePageSwipe::leavingPage(p, 40, 390, 844, 59, 760, 47);
        benchmark::DoNotOptimize(leaving);
        benchmark::DoNotOptimize(MobilePageSwipe::arrivingCard(p, {300, 780, 44, 44}, 0.1, 10, leaving.center.x, 390, 59, 760));
        benchmark::DoNotOptimize(MobilePageSwipe::cardBeside(leaving, 59));
    }
}
BENCHMARK(PageSwipeCardsFrame)->Unit(benchmark::kNanosecond);

void TabCarouselFrame(benchmark::State& state) {
    const Size screen{1024, 1366};
    const SideInsets insets{20, 20};
    const auto settle = MobileTabCarousel::Settle::start(0.3, -4, 3);
    double t = 0;
    for (auto _ : state) {
        t = t > 1 ? 0 : t + 1.0 / 120;
        const double position = settle.position(t);
        benchmark::DoNotOptimize(MobileTabCarousel::placement(position - 2, screen, insets, false,
                                                              MobileTabCarousel::endCentring(position, 12)));
        benchmark::DoNotOptimize(MobileTabCarousel::restingIndex(position, -800, 0.3, 12, screen, insets));
    }
}
BENCHMARK(TabCarouselFrame)->Unit(benchmark::kNanosecond);

// Once per opened card rather than per frame: the settle time's 60 halvings.
void TabCarouselHandOver(benchmark::State& state) {
    double travel = 10;
    for (auto _ : state) {
        travel = travel > 2000 ? 10 : travel + 13;
        benchmark::DoNotOptimize(MobileTabCarousel::handOverTime(MobileMotion::tabOpen, travel));
    }
}
BENCHMARK(TabCarouselHandOver)->Unit(benchmark::kNanosecond);

void TabStackFlightFrame(benchmark::State& state) {
    const MobileTabStackFlight::Pose button{{330, 780, 44, 44}, 0.1, 10}, place{{40, 120, 280, 520}, 0, 17};
    double t = 0;
    for (auto _ : state) {
        t = t > 0.6 ? 0 : t + 1.0 / 120;
        const auto p = MobileTabStackFlight::progress(MobileTabStackFlight::outSpring, t);
        benchmark::DoNotOptimize(MobileTabStackFlight::outOfButton(p.progress, button, place));
        benchmark::DoNotOptimize(MobileTabStackFlight::pictureFrame({390, 844}, place.frame, p.progress));
    }
}
BENCHMARK(TabStackFlightFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
