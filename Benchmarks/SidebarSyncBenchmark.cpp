// Record sync runs on every local change of the sidebar: flattening, the change list and the
// engine's note must stay cheap on large sidebars, and a pass sends pending records in batches
// without rescanning them. The list merge runs on every folder of a synced sidebar; the
// three-way merge and the history of merge bases run on every read of another device's bundle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Sync/SidebarMerge.h"
#include "MorvaneCore/Sync/SyncHistory.h"
#include "MorvaneCore/Sync/SyncRecord.h"
#include "MorvaneKit/Sync/MemorySyncDatabase.h"
#include "MorvaneKit/Sync/MobileSyncEngine.h"

using namespace morvane;

namespace {

const Date now = std::chrono::system_clock::now();

// About `itemCount` pinned items over 50 spaces, one folder holding 1,000 tabs.
SidebarDocument pinnedDocument(int itemCount) {
    constexpr int spaceCount = 50;
    SidebarDocument doc = SidebarDocument::fresh(now);
    for (int s = 1; s < spaceCount; ++s) {
        auto other = SidebarDocument::fresh(now);
        doc.spaces.push_back(other.spaces[0]);
        doc.spaceOrder.push_back(other.spaces[0].id);
        for (auto& item : other.items) doc.items.push_back(item);
    }
    const UUID big = doc.addFolder("Big", doc.spaces[0].pinnedContainerID, 0, now);
    for (int i = 0; static_cast<int>(doc.items.size()) < itemCount; ++i) {
        const UUID parent = i < 1000 ? big : doc.spaces[i % spaceCount].pinnedContainerID;
        auto tab = SidebarItem::tab("https://" + std::to_string(i) + ".example", "Tab", parent, now);
        for (auto& item : doc.items)
            if (item.id == parent) {
                item.children.push_back(tab.id);
                break;
            }
        doc.items.push_back(std::move(tab));
    }
    return doc;
}

const SidebarDocument& large() {
    static const SidebarDocument doc = pinnedDocument(10'000);
    return doc;
}

// The same with the big folder's last tab moved to its front.
SidebarDocument moved() {
    SidebarDocument doc = large();
    for (auto& item : doc.items)
        if (item.title == "Big") {
            std::rotate(item.children.begin(), item.children.end() - 1, item.children.end());
            break;
        }
    return doc;
}

void BM_Records(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MobileSync::records(large(), now));
}
BENCHMARK(BM_Records)->Unit(benchmark::kMillisecond);

void BM_Changes(benchmark::State& state) {
    const SidebarDocument after = moved();
    for (auto _ : state) benchmark::DoNotOptimize(MobileSync::changes(large(), after, now));
}
BENCHMARK(BM_Changes)->Unit(benchmark::kMillisecond);

void BM_NoteLocal(benchmark::State& state) {
    MobileSyncEngine engine;
    engine.noteLocal(large(), now);
    const SidebarDocument after = moved();
    bool flip = false;
    for (auto _ : state) {
        engine.noteLocal(flip ? large() : after, now);
        flip = !flip;
    }
}
BENCHMARK(BM_NoteLocal)->Unit(benchmark::kMillisecond);

// A first sync: another device's 10,000 records applied to a fresh sidebar.
void BM_ApplyTenThousand(benchmark::State& state) {
    std::vector<SyncRecord> records;
    for (auto& [id, record] : MobileSync::records(large(), now)) records.push_back(record);
    for (auto _ : state) {
        state.PauseTiming();
        SidebarDocument fresh = SidebarDocument::fresh(now);
        state.ResumeTiming();
        MobileSync::apply(records, fresh, now);
        benchmark::DoNotOptimize(fresh);
    }
}
BENCHMARK(BM_ApplyTenThousand)->Unit(benchmark::kMillisecond);

// 10,000 pending records sent to the memory database: 50 batches of 200.
void BM_SendTenThousandPending(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MemorySyncDatabase db;
        MobileSyncEngine engine;
        engine.noteLocal(large(), now);
        state.ResumeTiming();
        TaskHandle handle = spawn(engine.sync(db));
        while (!handle.isFinished()) g_main_context_iteration(nullptr, TRUE);
        if (db.sendCalls() != 50) state.SkipWithError("not sent in 50 batches");
    }
}
BENCHMARK(BM_SendTenThousandPending)->Unit(benchmark::kMillisecond);

// 10,000 ids: local adds one at every hundredth place, remote moves a block to the end.
void BM_MergeList(benchmark::State& state) {
    std::vector<UUID> base(10'000);
    for (auto& id : base) id = UUID::random();
    std::vector<UUID> local;
    for (std::size_t i = 0; i < base.size(); ++i) {
        local.push_back(base[i]);
        if (i % 100 == 0) local.push_back(UUID::random());
    }
    std::vector<UUID> remote = base;
    std::rotate(remote.begin(), remote.begin() + 1000, remote.end());
    for (auto _ : state) benchmark::DoNotOptimize(SidebarMerge::mergeList(base, local, remote));
}
BENCHMARK(BM_MergeList)->Unit(benchmark::kMillisecond);

// Three ways over 10,000 items: local reorders the big folder and renames 500 tabs, remote
// changes 500 addresses and removes 500 tabs, so every item takes the general path.
void BM_SidebarMerge(benchmark::State& state) {
    const SidebarDocument& base = large();
    SidebarDocument local = moved(), remote = large();
    for (std::size_t i = 0, n = 0; i < local.items.size() && n < 500; ++i)
        if (local.items[i].isTab() && i % 3 == 0) local.items[i].title = "Local " + std::to_string(n++);
    std::unordered_set<UUID> gone;
    for (std::size_t i = 0, changed = 0; i < remote.items.size() && changed < 1000; ++i) {
        if (!remote.items[i].isTab() || i % 3 != 1) continue;
        if (changed++ % 2 == 0) remote.items[i].tab()->url = "https://remote.example/" + std::to_string(i);
        else gone.insert(remote.items[i].id);
    }
    remote = remote.removing(gone);
    for (auto& item : remote.items) std::erase_if(item.children, [&](const UUID& id) { return gone.contains(id); });
    for (auto _ : state) benchmark::DoNotOptimize(SidebarMerge::merge(base, local, remote));
}
BENCHMARK(BM_SidebarMerge)->Unit(benchmark::kMillisecond);

// Eight remembered states, each a 10,000-item document with settings.
const SyncHistory& fullHistory() {
    static const SyncHistory history = [] {
        SyncHistory h;
        for (std::size_t i = 0; i < SyncHistory::limit; ++i) h.remember(UUID::random(), large(), AppSettings{});
        return h;
    }();
    return history;
}

void BM_SyncHistoryEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fullHistory().encode());
}
BENCHMARK(BM_SyncHistoryEncode)->Unit(benchmark::kMillisecond);

// The reading alone: freeing the history read is not reading, so it is done untimed.
void BM_SyncHistoryDecode(benchmark::State& state) {
    const std::string text = fullHistory().encode();
    for (auto _ : state) {
        std::optional<std::expected<SyncHistory, std::string>> read(SyncHistory::decode(text));
        if (!*read) state.SkipWithError("the history did not read back");
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncHistoryDecode)->Unit(benchmark::kMillisecond);

// Reading and freeing, as a device that reads a history to merge and drops it pays for both.
void BM_SyncHistoryDecodeAndFree(benchmark::State& state) {
    const std::string text = fullHistory().encode();
    for (auto _ : state)
        if (!SyncHistory::decode(text)) state.SkipWithError("the history did not read back");
}
BENCHMARK(BM_SyncHistoryDecodeAndFree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
