// Per-keystroke work of the command bar: its rows over a full window, and history
// suggestions over a long history.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "MorvaneCore/CommandBar/CommandBarDedupe.h"
#include "MorvaneCore/CommandBar/CommandBarScore.h"
#include "MorvaneCore/CommandBar/HistoryRanking.h"
#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Tabs/MacCommandBar.h"
#include "MorvaneCore/Tabs/MacTab.h"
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

// The same shape as the visits above, one entry per page, the last visited a minute before `historyNow`.
std::vector<HistoryEntry> historyEntries(int count, bool ascii = false) {
    std::vector<HistoryEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto& w = words[i % words.size()];
        entries.emplace_back(fmt::format("https://{}{}.example/{}/article-{}", i % 3 == 0 ? "www." : "", w, i % 50, i),
                             fmt::format("{} article {} {} {}", w, i % 700, ascii ? "- Mueller's" : "— Müller's", words[(i * 3) % words.size()]),
                             HistorySuggestions::Date{} + std::chrono::minutes(i), 1 + i % 4);
    }
    return entries;
}

Date historyNow(int count) { return Date{} + std::chrono::minutes(count + 1); }

const std::vector<std::string> historyTyped{"n", "ne", "new", "news", "news.example/1", "müller", "article 42"};

void HistoryRankingPerKeystroke(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto index = HistoryIndex::build(historyEntries(count));
    if (!index) {
        state.SkipWithError(index.error().c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize((*index)->rank(historyTyped[i++ % historyTyped.size()], historyNow(count), std::nullopt, 8));
}
BENCHMARK(HistoryRankingPerKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void HistoryIndexBuild(benchmark::State& state) {
    const auto entries = historyEntries(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HistoryIndex::build(entries));
}
BENCHMARK(HistoryIndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void HistoryIndexVisit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto entries = historyEntries(count);
    auto index = HistoryIndex::build(entries);
    if (!index) {
        state.SkipWithError(index.error().c_str());
        return;
    }
    // Range 1 set: each visit also brings a new title.
    const bool retitled = state.range(1) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        auto& entry = entries[(i++ * 7919) % entries.size()];
        entry.visitCount += 1;
        entry.lastVisit = historyNow(count);
        if (retitled) entry.title = fmt::format("visit {} {}", i, entry.title.substr(0, 40));
        benchmark::DoNotOptimize((*index)->update(entry));
    }
}
BENCHMARK(HistoryIndexVisit)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMicrosecond);

// One keystroke scored against 10,000 prepared rows; range 1 gives the rows other text.
void CommandBarScorePreparedRows(benchmark::State& state) {
    std::vector<CommandBarScore::Key> keys;
    for (const auto& e : historyEntries(10000, state.range(0) == 0)) keys.push_back(HistoryRanking::key(e));
    std::vector<CommandBarScore::Query> queries;
    for (const char* typed : {"n", "ne", "new", "news", "news.example/1", "article 42", "wthr"}) queries.emplace_back(typed);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& query = queries[i++ % queries.size()];
        double total = 0;
        for (const auto& key : keys) total += CommandBarScore::score(query, key);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(CommandBarScorePreparedRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CommandBarDedupeKept(benchmark::State& state) {
    std::vector<CommandBarDedupe::Row> rows;
    const auto entries = historyEntries(10000);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Every fifth row is an open tab of an earlier page.
        const auto& e = entries[i % 5 == 4 ? i / 2 : i];
        rows.push_back({CommandBarDedupe::keys(std::to_string(i), e.url, e.title), static_cast<double>(i % 100), i % 5 == 4});
    }
    for (auto _ : state) benchmark::DoNotOptimize(CommandBarDedupe::kept(rows));
}
BENCHMARK(CommandBarDedupeKept)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
