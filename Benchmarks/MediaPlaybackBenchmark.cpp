// One frame of a thrown picture-in-picture window: a pointer move with its drawing position and
// velocity, and a step of the spring that flies it to its corner. Both run every frame, so they
// must stay far under a frame's time and allocate nothing.
#include <benchmark/benchmark.h>

#include "Benchmarks/CountedAllocations.h"
#include "MorvaneCore/Media/PictureInPictureThrow.h"

using namespace morvane;

static void PictureInPictureThrowFrame(benchmark::State& state) {
    PictureInPictureThrow thrown({100, 100, 480, 270}, 0, Point{200, 100}, {{0, 0, 1440, 900}, {1440, 0, 1920, 1080}});
    PictureInPictureFlight flight({100, 100}, {2400, -900}, {950, 620});
    double t = 0;
    bench::peak = 0;
    bench::counting = true;
    for (auto _ : state) {
        t += 1.0 / 120;
        benchmark::DoNotOptimize(thrown.move(3, 1, t));
        benchmark::DoNotOptimize(thrown.origin(t));
        benchmark::DoNotOptimize(thrown.velocity(t));
        flight.step(1.0 / 120);
        if (flight.isSettled()) flight = PictureInPictureFlight({100, 100}, {2400, -900}, {950, 620});
        benchmark::DoNotOptimize(flight.position);
    }
    bench::counting = false;
    state.counters["allocatedBytes"] = static_cast<double>(bench::peak.load());
}
BENCHMARK(PictureInPictureThrowFrame);

BENCHMARK_MAIN();
