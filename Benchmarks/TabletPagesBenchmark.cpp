// The tablet's page rules on their largest inputs: the look-alike host of a failed address over
// 10,000 visited hosts (aim: under 20 ms), the tab document's stale-tab archiving over 1,000
// tabs with a full archive, the archive list of 500 tabs over as many days (made again at each
// key typed in its search field), and a page of 1 MB of blocks to Markdown (aim: under 50 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "MorvaneCore/Page/MobilePageError.h"
#include "MorvaneCore/Page/MobilePageMarkdown.h"
#include "MorvaneCore/Tabs/MobileArchive.h"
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

void ArchiveListSections(benchmark::State& state) {
    const Date now = dateFromReferenceSeconds(900000000);
    const auto calendar = Calendar::inTimeZone("Europe/Berlin");
    std::vector<MobileTab> archived;
    for (int i = 0; i < 500; ++i)
        archived.push_back(MobileTab(UUID::random(), "https://site" + std::to_string(i) + ".example/", "Page " + std::to_string(i),
                                     now - std::chrono::hours(24 * i + 3)));
    for (auto _ : state) benchmark::DoNotOptimize(MobileArchive::sections(archived, "", now, calendar, "en_US"));
}
BENCHMARK(ArchiveListSections)->Unit(benchmark::kMillisecond);

// The page script's JSON as it arrives, decoded and rendered: paragraphs with formatting and
// links, headings, nested lists, quotes, code and tables, to about 1 MB.
std::string pageBlocksJSON() {
    namespace MD = MobilePageMarkdown;
    using K = MD::Block::Kind;
    auto run = [](std::string text) { return MD::Run{std::move(text), std::nullopt, std::nullopt, std::nullopt, std::nullopt}; };
    std::vector<MD::Block> blocks;
    std::size_t size = 0;
    for (int i = 0; size < 1'000'000; ++i) {
        MD::Block b;
        b.kind = std::array{K::heading, K::paragraph, K::paragraph, K::bullet, K::numbered, K::quote, K::code, K::table}[i % 8];
        MD::Run strong = run(" strong * text ");
        strong.bold = true;
        MD::Run linked = run("a [link] " + std::to_string(i));
        linked.href = "https://site.example/page (" + std::to_string(i) + ")";
        b.runs = std::vector<MD::Run>{run("Some  page\u00a0text # with_marks, "), strong, linked, run("\n1. and a line that goes on for a while.")};
        if (b.kind == K::bullet || b.kind == K::numbered) b.level = i % 3;
        if (b.kind == K::code) b.text = "for (int i = 0; i < n; ++i) { ``` }\n  return `x`;\n";
        if (b.kind == K::table) b.rows = std::vector<MD::Row>{{{run("Name")}, {run("Value | unit")}}, {{strong}, {linked}}, {{run("x")}}};
        blocks.push_back(std::move(b));
        size += MD::encode({blocks.back()}).size();
    }
    return MD::encode(blocks);
}

void PageToMarkdown(benchmark::State& state) {
    const std::string json = pageBlocksJSON();
    for (auto _ : state) {
        auto blocks = MobilePageMarkdown::decode(json);
        benchmark::DoNotOptimize(MobilePageMarkdown::render("A long page", "https://site.example/long", blocks.value()));
    }
    state.counters["bytes"] = static_cast<double>(json.size());
}
BENCHMARK(PageToMarkdown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
