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
#include "MorvaneCore/Tablet/MobilePullRing.h"
#include "MorvaneCore/Tablet/MobileRipples.h"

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

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
