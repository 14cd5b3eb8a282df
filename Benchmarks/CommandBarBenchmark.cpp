// Per-keystroke work of the command bar: its rows over a full window, and history
// suggestions over a long history.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Tabs/MacCommandBar.h"
#include "MorvaneKit/Search/HistorySuggestions.h"

using namespace morvane;

namespace {

const std::vector<std::string> words{"news", "weather", "recipes", "flights", "docs", "mail", "maps", "music", "video", "shop"};

std::vector<MacTab> windowTabs(int count) {
    std::vector<MacTab> tabs;
    for (int i = 0; i < count; ++i) {
        tabs.push_back(MacTab{UUID::random(), fmt::format("https://www.{}{}.example/page/{}", words[i % words.size()], i, i),
                              fmt::format("{} page number {} — Caf\u00E9 edition", words[(i * 7) % words.size()], i), std::nullopt});
    }
    return tabs;
}

const std::vector<std::string> completions{"news today", "news now", "newsletter", "news weather", "news in english", "newspaper"};

void CommandBarRowsPerKeystroke(benchmark::State& state) {
    const auto tabs = windowTabs(200);
    const std::vector<std::string> typed{"n", "ne", "new", "news", "news t", "www.news1.example", "find the news about the weather"};
    std::size_t i = 0;
    for (auto _ : state) {
        auto rows = MacCommandBar::rows(typed[i++ % typed.size()], tabs, completions, MobileSearch::google, true);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(CommandBarRowsPerKeystroke);

void OpenSearchCompletions(benchmark::State& state) {
    const std::string body =
        R"(["news",["news today","news now","newsletter","news weather","news in english","newspaper","news.example"],)"
        R"(["","","","","","",""],[],{"google:suggesttype":["QUERY","QUERY","QUERY","QUERY","QUERY","QUERY","NAVIGATION"]}])";
    for (auto _ : state) benchmark::DoNotOptimize(MobileSuggestions::completions(body));
}
BENCHMARK(OpenSearchCompletions);

std::vector<HistorySuggestions::Visit> history(int count) {
    std::vector<HistorySuggestions::Visit> visits;
    visits.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto& w = words[i % words.size()];
        visits.push_back({fmt::format("https://{}{}.example/{}/article-{}", i % 3 == 0 ? "www." : "", w, i % 50, i % 700),
                          fmt::format("{} article {} — Müller's {}", w, i % 700, words[(i * 3) % words.size()]),
                          HistorySuggestions::Date{} + std::chrono::minutes(i)});
    }
    return visits;
}

void HistorySuggestionsPerKeystroke(benchmark::State& state) {
    const auto visits = history(static_cast<int>(state.range(0)));
    const std::vector<std::string> typed{"n", "ne", "new", "news", "news.example/1", "müller", "article 42"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(HistorySuggestions::suggest(typed[i++ % typed.size()], visits, 8));
}
BENCHMARK(HistorySuggestionsPerKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
