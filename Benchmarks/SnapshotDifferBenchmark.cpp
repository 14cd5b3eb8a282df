#include <benchmark/benchmark.h>

#include <string>

#include "MorvaneKit/Agent/SnapshotDiffer.h"

namespace {

std::string snapshotLines(int count, int changedEvery) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += '\n';
        const bool changed = changedEvery > 0 && i % changedEvery == 0;
        out += "  - button \"Item " + std::to_string(i) + (changed ? " (new)" : "") + "\" [ref=e" + std::to_string(i) + "]";
    }
    return out;
}

// A page whose middle region changed: prefix and suffix trimming leave a small table.
void BM_RenderRegionChanged(benchmark::State& state) {
    const std::string before = snapshotLines(5000, 0);
    std::string after = before;
    after.replace(after.find("Item 2500"), 9, "Item 2500 changed");
    for (auto _ : state) {
        morvane::SnapshotDiffer differ;
        differ.render("t1|true|", before, "- tab: t1", false);
        benchmark::DoNotOptimize(differ.render("t1|true|", after, "- tab: t1", false));
    }
}
BENCHMARK(BM_RenderRegionChanged)->Unit(benchmark::kMillisecond);

// Changes spread over the whole page: the full table of 5,000 by 5,000 lines would pass the
// cell limit, so the whole tree is sent, capped.
void BM_RenderSpreadChanges(benchmark::State& state) {
    const std::string before = snapshotLines(5000, 0);
    const std::string after = snapshotLines(5000, 50);
    for (auto _ : state) {
        morvane::SnapshotDiffer differ;
        differ.render("t1|true|", before, "- tab: t1", false);
        benchmark::DoNotOptimize(differ.render("t1|true|", after, "- tab: t1", false));
    }
}
BENCHMARK(BM_RenderSpreadChanges)->Unit(benchmark::kMillisecond);

// 2,000 lines each with changes spread out: the largest table the differ builds.
void BM_UnifiedDiffAtTheCellLimit(benchmark::State& state) {
    const auto before = morvane::SnapshotDiffer::lines(snapshotLines(2000, 0));
    const auto after = morvane::SnapshotDiffer::lines(snapshotLines(2000, 40));
    for (auto _ : state) benchmark::DoNotOptimize(morvane::SnapshotDiffer::unifiedDiff(before, after, 2));
}
BENCHMARK(BM_UnifiedDiffAtTheCellLimit)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
