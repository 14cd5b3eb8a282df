#include <benchmark/benchmark.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tabs/StoredTabText.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacTabListFile.h"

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

// The save of a window whose pages made the largest states and long addresses: 300 tabs of 1 MiB
// states (of which the file holds 16 MiB) and 25 archived tabs, far past what the file takes.
static void SaveLargeTabList(benchmark::State& state) {
    const Date at = Date() + std::chrono::hours(24 * 9000);
    std::vector<MacTab> tabs;
    std::map<UUID, PageHistory> histories;
    const auto history = [&](const std::string& url) {
        return PageHistory{PageEngine::webKit, url, std::string(PageHistory::maxStateBytes - 4096, 's'), 0, std::nullopt, at};
    };
    for (int i = 0; i < 300; ++i) {
        const std::string url = "https://t" + std::to_string(i) + ".test/?" + std::string(StoredTabText::maxAddressBytes - 64, 'a');
        tabs.push_back({UUID::random(), url, "A page title", std::nullopt});
        histories[tabs.back().id] = history(url);
    }
    std::vector<std::pair<UUID, std::string>> archived;
    for (int i = 0; i < 25; ++i) {
        archived.emplace_back(UUID::random(), "https://a" + std::to_string(i) + ".test/");
        histories[archived.back().first] = history(archived.back().second);
    }
    const MacTabs list({}, tabs, tabs[0].id);
    int passes = 0;
    for (auto _ : state) {
        auto file = MacTabListFile::encoded(list, histories, archived,
                                            {MacBrowser::maxTabsFileBytes, MacBrowser::shortAddressBytes, MacBrowser::shortTitleBytes});
        passes = file ? file->passes : -1;
        benchmark::DoNotOptimize(file);
    }
    state.counters["passes"] = passes;
}
BENCHMARK(SaveLargeTabList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
