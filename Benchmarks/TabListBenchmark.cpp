#include <benchmark/benchmark.h>

#include "MorvaneCore/Tabs/MacTabs.h"

using namespace morvane;

namespace {
MacTabs thousandTabs() {
    std::vector<MacTab> tabs;
    for (int i = 0; i < 1000; ++i)
        tabs.push_back({UUID::random(), "https://site" + std::to_string(i) + ".example.com/path/to/page?q=" + std::to_string(i),
                        "A page title number " + std::to_string(i), std::nullopt});
    std::vector<MacTab> favorites;
    for (int i = 0; i < 8; ++i) favorites.push_back({UUID::random(), "https://fav" + std::to_string(i) + ".test/", "", "https://fav.test/"});
    return MacTabs(favorites, tabs, tabs[500].id);
}
}  // namespace

static void WriteTabsJSON(benchmark::State& state) {
    auto tabs = thousandTabs();
    for (auto _ : state) benchmark::DoNotOptimize(tabs.encoded());
}
BENCHMARK(WriteTabsJSON);

static void ReadTabsJSON(benchmark::State& state) {
    auto text = thousandTabs().encoded();
    for (auto _ : state) benchmark::DoNotOptimize(MacTabs::decode(text));
}
BENCHMARK(ReadTabsJSON);

BENCHMARK_MAIN();
