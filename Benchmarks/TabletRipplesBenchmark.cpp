// The tablet's ripple field as the front end draws it: every dot's state in one frame of a field
// of 2,000 dots under two fingers and the full 32 rings (aim: under 2 ms, within a 120 Hz frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "MorvaneCore/Tablet/MobileRipples.h"

namespace morvane {
namespace {

void RippleFieldFrame(benchmark::State& state) {
    const bool travels = state.range(0) != 0;
    MobileRipples field(travels);
    const std::vector<Point> dots = MobileRipples::grid({1000, 800});
    // 32 lifted fingers over the last second, then two fingers held down.
    for (int i = 0; i < 40; ++i) {
        const Point at{double(i * 97 % 1000), double(i * 61 % 800)};
        field.press(i, at, i * 0.03);
        field.lift(i, i * 0.03 + 0.1);
    }
    field.press(100, {300, 300}, 1.0);
    field.press(101, {700, 500}, 1.1);
    const double now = 1.3;
    for (auto _ : state) {
        double total = 0;
        for (const Point& dot : dots) {
            const auto s = field.state(dot, now);
            total += s.level + s.offset.dx;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["dots"] = double(dots.size());
    state.counters["rings"] = double(field.rings().size());
}
BENCHMARK(RippleFieldFrame)->Arg(1)->Arg(0)->ArgName("travels")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
