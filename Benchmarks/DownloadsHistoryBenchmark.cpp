// The downloads tray and library list are rebuilt on every engine report over the whole record
// of downloads, and an import merges another browser's typed history in one go.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Downloads/DownloadList.h"
#include "MorvaneCore/Import/ImportedTypedHistory.h"

using namespace morvane;

namespace {

std::vector<DownloadList::Entry> downloads() {
    std::vector<DownloadList::Entry> entries;
    const Date start = std::chrono::system_clock::now();
    // Every fourth download saved over an earlier file of the same name.
    for (int i = 0; i < 10'000; ++i)
        entries.push_back({UUID::random(), "/home/me/Downloads/report " + std::to_string(i % 4 == 3 ? i - 1 : i) + ".pdf",
                           start + std::chrono::seconds(i), std::nullopt, i % 50 == 0});
    return entries;
}

std::vector<DownloadList::Live> running() {
    std::vector<DownloadList::Live> live;
    const Date now = std::chrono::system_clock::now();
    for (std::uint32_t i = 0; i < 5; ++i) live.emplace_back(i, "big " + std::to_string(i) + ".iso", "", now, 100, 1000, 10, now);
    return live;
}

const DownloadList::FileExists everyFile = [](const std::string&) { return true; };

void DownloadsNewestPerPath(benchmark::State& state) {
    const auto entries = downloads();
    for (auto _ : state) benchmark::DoNotOptimize(DownloadList::newestPerPath(entries));
}
BENCHMARK(DownloadsNewestPerPath)->Unit(benchmark::kMillisecond);

void DownloadsTray(benchmark::State& state) {
    const auto entries = downloads();
    const auto live = running();
    for (auto _ : state) benchmark::DoNotOptimize(DownloadList::tray(entries, live, {}, 6, false, everyFile));
}
BENCHMARK(DownloadsTray)->Unit(benchmark::kMillisecond);

void DownloadsLibrarySearch(benchmark::State& state) {
    const auto entries = downloads();
    const auto live = running();
    for (auto _ : state) benchmark::DoNotOptimize(DownloadList::library(entries, live, " Report 99", false, everyFile));
}
BENCHMARK(DownloadsLibrarySearch)->Unit(benchmark::kMillisecond);

void ImportedTypedHistoryMerge(benchmark::State& state) {
    std::vector<ImportedTypedHistory::Row> rows;
    ImportedTypedHistory::HistoryTable table;
    for (int i = 0; i < 1000; ++i) {
        // Half the addresses come both with and without their root slash; a third are already known.
        const std::string host = "https://site" + std::to_string(i / 2) + ".example";
        rows.push_back({i % 2 ? host : host + "/", "Site " + std::to_string(i), 1 + i % 7, 3, ImportedTypedHistory::chromiumDate(13'300'000'000'000'000 + i)});
        if (i % 3 == 0) table.emplace(host + "/", HistoryEntry(host + "/", "Known", Date{}, 2));
    }
    for (auto _ : state) benchmark::DoNotOptimize(ImportedTypedHistory::merging(rows, table, std::nullopt));
}
BENCHMARK(ImportedTypedHistoryMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
