// Theme colours per page load or theme change: the four palette tones (up to 80 bisection
// steps each), the named palette and its CSS; and the backdrop's gradient stops on resize.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Spaces/ThemePalette.h"
#include "MorvaneCore/Spaces/SpaceGradient.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"

using namespace morvane;

namespace {

SpaceTheme theme() {
    SpaceTheme t;
    t.colors = {"#F25E6B", "#EAAF5A", "#F25EC3"};
    t.intensity = 0.8;
    t.appearance = "auto";
    return t;
}

// Target: under 0.1 ms for the four tones of one theme.
void BM_PaletteTones(benchmark::State& state) {
    const auto t = theme();
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.shadedDark());
        benchmark::DoNotOptimize(t.shaded());
        benchmark::DoNotOptimize(t.midTone());
        benchmark::DoNotOptimize(t.tintedLight());
    }
}
BENCHMARK(BM_PaletteTones)->Unit(benchmark::kMicrosecond);

// Target: tones, the twelve-colour palette and its CSS for one theme under 0.5 ms.
void BM_PaletteAndCSS(benchmark::State& state) {
    const auto t = theme();
    for (auto _ : state) {
        auto palette = ThemePalette::palette(t, true);
        benchmark::DoNotOptimize(ThemePalette::declarations(palette, t.colors));
    }
}
BENCHMARK(BM_PaletteAndCSS)->Unit(benchmark::kMicrosecond);

// Target: nine backdrop stops under 0.05 ms.
void BM_NineGradientStops(benchmark::State& state) {
    std::vector<SpaceGradient::RGBA> stops;
    for (const auto& hex : SpaceTheme::presets()[0].colors) {
        auto c = *HexColor::components(hex);
        stops.push_back({c.r, c.g, c.b, 0.85});
    }
    for (auto _ : state) benchmark::DoNotOptimize(SpaceGradient::samples(stops, 9));
}
BENCHMARK(BM_NineGradientStops)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
