// Per-keystroke work of the command bar: its rows over a full window, and history
// suggestions over a long history.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <sqlite3.h>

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

// The same, one typed text at a time (range 1 picks it), to see which of them costs.
void HistoryRankingEachTyped(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    static std::map<int, std::unique_ptr<HistoryIndex>> built;
    auto& index = built[count];
    if (!index) {
        auto made = HistoryIndex::build(historyEntries(count));
        if (!made) return state.SkipWithError(made.error().c_str());
        index = std::move(*made);
    }
    const auto& typed = historyTyped[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(typed);
    for (auto _ : state) benchmark::DoNotOptimize(index->rank(typed, historyNow(count), std::nullopt, 8));
}
BENCHMARK(HistoryRankingEachTyped)->ArgsProduct({{100000}, {0, 1, 2, 3, 4, 5, 6}})->Unit(benchmark::kMicrosecond);

// What SQLite alone takes for the same rows: a trigram table of titles and addresses, filled in
// one transaction, as the plain way to search history would make it.
bool plainFTS5Build(const std::vector<HistoryEntry>& entries) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "CREATE VIRTUAL TABLE pages USING fts5(title, url, tokenize = 'trigram'); BEGIN", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO pages(title, url) VALUES (?1, ?2)", -1, &insert, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        sqlite3_bind_text(insert, 1, entries[i].title.data(), static_cast<int>(entries[i].title.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, entries[i].url.data(), static_cast<int>(entries[i].url.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

double millisecondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Target: within 1.5 times the plain trigram table's build; "x_fts5" is the ratio, both timed
// in this run (the best of three each).
void HistoryIndexBuild(benchmark::State& state) {
    const auto entries = historyEntries(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HistoryIndex::build(entries));
    double ours = 1e300, plain = 1e300;
    for (int i = 0; i < 3; ++i) {
        ours = std::min(ours, millisecondsOf([&] { benchmark::DoNotOptimize(HistoryIndex::build(entries)); }));
        plain = std::min(plain, millisecondsOf([&] {
            if (!plainFTS5Build(entries)) state.SkipWithError("the plain trigram table could not be built");
        }));
    }
    state.counters["fts5_ms"] = plain;
    state.counters["x_fts5"] = ours / plain;
}
BENCHMARK(HistoryIndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void HistoryFTS5Build(benchmark::State& state) {
    const auto entries = historyEntries(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!plainFTS5Build(entries)) return state.SkipWithError("the plain trigram table could not be built");
}
BENCHMARK(HistoryFTS5Build)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Visits taken a batch at a time (range 2), each batch one transaction; "visit" is the time of one.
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
    const auto batch = static_cast<std::size_t>(state.range(2));
    std::vector<HistoryEntry> visits;
    std::size_t i = 0;
    for (auto _ : state) {
        visits.clear();
        for (std::size_t v = 0; v < batch; ++v) {
            auto& entry = entries[(i++ * 7919) % entries.size()];
            entry.visitCount += 1;
            entry.lastVisit = historyNow(count);
            if (retitled) entry.title = fmt::format("visit {} {}", i, entry.title.substr(0, 40));
            visits.push_back(entry);
        }
        if (!(*index)->update(visits)) return state.SkipWithError("a visit could not be taken");
    }
    state.counters["visit"] = benchmark::Counter(double(batch), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(HistoryIndexVisit)
    ->ArgsProduct({{10000, 100000}, {0, 1}, {1, 100}})
    ->ArgNames({"rows", "retitled", "batch"})
    ->Unit(benchmark::kMicrosecond);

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
