// The tablet and phone chrome's per-frame motion: each step runs once per display frame for
// every moving thing, so each must stay under 1 µs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "MorvaneCore/Tablet/MobileBarCollapse.h"
#include "MorvaneCore/Tablet/MobileBottomBar.h"
#include "MorvaneCore/Tablet/MobileMotion.h"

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

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
