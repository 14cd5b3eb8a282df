// Live folders: checking and reading a plug-in's largest allowed result.
#include <benchmark/benchmark.h>

#include <string>

#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"

using namespace morvane;

namespace {

LiveFolderPluginSnapshot fullSnapshot() {
    LiveFolderPluginSnapshot s;
    s.items.reserve(LiveFolderPluginSnapshot::maximumItems);
    for (std::size_t i = 0; i < LiveFolderPluginSnapshot::maximumItems; ++i) {
        LiveFolderPluginItem item{"item-" + std::to_string(i), "https://example.com/reviews/" + std::to_string(i),
                                  "Review number " + std::to_string(i)};
        item.details = LiveFolderPluginItem::Details{false, 3, std::vector<LiveFolderPluginItem::Details::Label>{{"bug", "#d73a4a"}},
                                                     LiveFolderPluginItem::Details::Tasks{1, 4}};
        s.items.push_back(std::move(item));
    }
    s.actions.assign(LiveFolderPluginSnapshot::maximumActions, {"Open", "https://example.com/all"});
    return s;
}

// Target: under 10 ms for 10,000 items.
void BM_ValidateTenThousandItems(benchmark::State& state) {
    const auto snapshot = fullSnapshot();
    for (auto _ : state) benchmark::DoNotOptimize(snapshot.validate());
}
BENCHMARK(BM_ValidateTenThousandItems)->Unit(benchmark::kMillisecond);

void BM_DecodeTenThousandItems(benchmark::State& state) {
    const std::string text = Json(fullSnapshot()).dump();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text).get<LiveFolderPluginSnapshot>());
}
BENCHMARK(BM_DecodeTenThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
