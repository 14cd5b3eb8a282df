// The tablet's page rules on their largest inputs: the look-alike host of a failed address over
// 10,000 visited hosts (aim: under 20 ms), and the tab document's stale-tab archiving over
// 1,000 tabs with a full archive.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "MorvaneCore/Page/MobilePageError.h"
#include "MorvaneCore/Tabs/MobileTabs.h"

namespace morvane {
namespace {

void LookAlikeHost(benchmark::State& state) {
    std::map<std::string, int> visited;
    for (int i = 0; i < 10000; ++i) visited["www.site" + std::to_string(i * 7919 % 100000) + ".example"] = i % 50;
    for (auto _ : state) benchmark::DoNotOptimize(MobilePageError::suggestion("site4242.exampel", visited));
}
BENCHMARK(LookAlikeHost)->Unit(benchmark::kMillisecond);

void ArchiveStaleTabs(benchmark::State& state) {
    const Date now = dateFromReferenceSeconds(900000000);
    MobileTabsDocument document;
    for (int i = 0; i < 1000; ++i)
        document.add(MobileTab(UUID::random(), "https://site" + std::to_string(i) + ".example/", "", now - std::chrono::hours(i % 72)));
    for (int i = 0; i < 500; ++i) document.archived.push_back(MobileTab(UUID::random(), "https://old.example/" + std::to_string(i), "", now - std::chrono::hours(100 + i)));
    document.selected = document.tabs.front().id;
    for (auto _ : state) {
        auto copy = document;
        benchmark::DoNotOptimize(copy.archiveStale(MobileArchiveAfter::oneDay, now, 500));
    }
}
BENCHMARK(ArchiveStaleTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
