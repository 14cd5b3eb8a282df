// The phone's view of the desktop's synced sidebar: the whole document read leniently on every
// sync, the spaces' rows and the tabs with their place made from it on every change.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Benchmarks/SidebarSpaces.h"
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/MobileSpaces/PhonePins.h"

using namespace morvane;

namespace {

// About 5 MB: 10,000 items over 20 spaces, tabs in Today and in nested folders in Pinned.
SidebarDocument synced(int itemCount = 10000, int spaceCount = 20) {
    const Date now = std::chrono::system_clock::now();
    SidebarDocument doc = bench::withSpaces(spaceCount, now);
    std::vector<UUID> folders;
    for (int s = 0; s < spaceCount; ++s) {
        UUID parent = doc.spaces[s].pinnedContainerID;
        for (int f = 0; f < 6; ++f) folders.push_back(parent = doc.addFolder("Folder " + std::to_string(f), f % 2 ? parent : doc.spaces[s].pinnedContainerID, 99, now));
    }
    std::unordered_map<UUID, std::size_t> at;
    for (std::size_t i = 0; i < doc.items.size(); ++i) at[doc.items[i].id] = i;
    const std::string words(24, 'x');
    for (int i = 0; static_cast<int>(doc.items.size()) < itemCount; ++i) {
        const Space& space = doc.spaces[i % spaceCount];
        const UUID parent = i % 3 == 0 ? folders[i % folders.size()] : space.todayContainerID;
        SidebarItem tab = SidebarItem::tab("https://www.example" + std::to_string(i % 97) + ".com/articles/" + std::to_string(i) + "?ref=" + words,
                                           "Notes on the journey, part " + std::to_string(i) + " \u00e9t\u00e9", parent, now);
        tab.tab()->timeLastActiveAt = now - std::chrono::minutes(i);
        doc.items[at.at(parent)].children.push_back(tab.id);
        doc.items.push_back(tab);
    }
    return doc;
}

void TabletSpacesReadSyncedDocument(benchmark::State& state) {
    const std::string text = synced().encode();
    for (auto _ : state) benchmark::DoNotOptimize(MobileSpaces::document(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(TabletSpacesReadSyncedDocument)->Unit(benchmark::kMillisecond);

// One unreadable element makes the reader take every element on its own.
void TabletSpacesReadDamagedDocument(benchmark::State& state) {
    std::string text = synced().encode();
    text.replace(text.find("\"isUnread\":false"), 16, "\"isUnread\":0");
    for (auto _ : state) benchmark::DoNotOptimize(MobileSpaces::document(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(TabletSpacesReadDamagedDocument)->Unit(benchmark::kMillisecond);

void TabletSpacesRows(benchmark::State& state) {
    const SidebarDocument doc = synced();
    std::unordered_set<UUID> open;
    for (const auto& item : doc.items)
        if (item.isFolder()) open.insert(item.id);
    for (auto _ : state) benchmark::DoNotOptimize(MobileSpaces::spaces(doc, open));
}
BENCHMARK(TabletSpacesRows)->Unit(benchmark::kMillisecond);

void TabletSpacesTabsWithPlace(benchmark::State& state) {
    const SidebarDocument doc = synced();
    for (auto _ : state) benchmark::DoNotOptimize(MobileSpaces::tabsWithPlace(doc));
}
BENCHMARK(TabletSpacesTabsWithPlace)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// 1,000 requests from phones over the same document: pins into the spaces' Pinned areas and
// folders, some repeated, and unpins of tabs already pinned.
void TabletSpacesPlanPins(benchmark::State& state) {
    const SidebarDocument doc = synced();
    const Date now = std::chrono::system_clock::now();
    std::vector<PhonePins::Request> requests;
    std::vector<UUID> folders;
    for (const auto& item : doc.items)
        if (item.isFolder()) folders.push_back(item.id);
    const auto places = MobileSpaces::tabsWithPlace(doc);
    for (int i = 0; i < 1000; ++i) {
        const Space& space = doc.spaces[i % doc.spaces.size()];
        if (i % 5 == 4) {
            requests.push_back(PhonePins::Request::unpin(UUID::random(), places[i % places.size()].item->id, now - std::chrono::seconds(i)));
        } else {
            const auto folder = i % 2 ? std::optional(folders[i % folders.size()]) : std::nullopt;
            requests.push_back(PhonePins::Request::pin(UUID::random(), "https://pinned" + std::to_string(i % 700) + ".example/", "Pinned",
                                                       space.id, folder, now - std::chrono::seconds(i)));
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(PhonePins::plan(requests, doc, {}, now));
}
BENCHMARK(TabletSpacesPlanPins)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
