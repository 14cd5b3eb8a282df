// The desktop sidebar document: stored and synced whole, so it is read, parsed and written in
// one piece; the sync form is made before every upload and moves are applied in bulk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "Benchmarks/SidebarSpaces.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

using namespace morvane;

namespace {

// `itemCount` items over `spaceCount` spaces: per space its three containers, folders in the
// pinned container and tabs spread over Today and the folders.
SidebarDocument document(int itemCount, int spaceCount) {
    // One date serves the whole document, so spaces, folders and tabs agree on when they were
    // made.
    const Date now = std::chrono::system_clock::now();
    SidebarDocument doc = bench::withSpaces(spaceCount, now);
    std::vector<UUID> folders;
    for (int s = 0; s < spaceCount; ++s) {
        const UUID pinned = doc.spaces[s].pinnedContainerID;
        // Four folders per space, listed space by space: folders[4] is the first folder of the
        // second space.
        for (int f = 0; f < 4; ++f) folders.push_back(doc.addFolder("Folder " + std::to_string(f), pinned, 99, now));
    }
    std::unordered_map<UUID, std::size_t> at;
    // Built after the last folder and before the first tab. The stored indexes stay right because
    // items are only appended from here on, and tabs need no entry since none becomes a parent.
    for (std::size_t i = 0; i < doc.items.size(); ++i) at[doc.items[i].id] = i;
    // The bound is the size of the whole document, so containers and folders count towards
    // itemCount; if they already reach it, no tab is added.
    for (int i = 0; static_cast<int>(doc.items.size()) < itemCount; ++i) {
        const Space& space = doc.spaces[i % spaceCount];
        // Every third tab goes to a folder, picked without regard to space: with 10 spaces there
        // are 40 folders, and i = 6 takes folders[6], which belongs to the second space, while i =
        // 7 goes to Today of the eighth.
        const UUID parent = i % 3 == 0 ? folders[i % folders.size()] : space.todayContainerID;
        SidebarItem tab = SidebarItem::tab("https://www.example" + std::to_string(i % 97) + ".com/articles/" + std::to_string(i) + "?ref=home",
                                           "Notes on the journey, part " + std::to_string(i) + " \u00e9t\u00e9", parent, now);
        // Each tab was last active a minute before the previous one, so the activity times all
        // differ.
        tab.tab()->timeLastActiveAt = now - std::chrono::minutes(i);
        // The link is kept on both sides: the tab carries its parent's id, and the parent lists
        // the tab among its children. at() throws if the parent was not indexed.
        doc.items[at.at(parent)].children.push_back(tab.id);
        doc.items.push_back(tab);
    }
    return doc;
}

std::filesystem::path scratch() {
    // The process id keeps runs going on at the same time out of each other's folder. Within one
    // process the load and save benchmarks share the path, and each removes the folder when it is
    // done.
    auto dir = std::filesystem::temp_directory_path() / ("morvane-sidebar-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "sidebar.json";
}

void SidebarDocumentLoad(benchmark::State& state) {
    const auto file = scratch();
    (void)writeFileAtomically(file, document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).encode());
    for (auto _ : state) {
        // The file is read again in each pass, so the time covers reading as well as decoding.
        auto text = readFile(file);
        benchmark::DoNotOptimize(SidebarDocument::decode(*text));
    }
    std::filesystem::remove_all(file.parent_path());
}
// The first argument is the number of items, the second the number of spaces.
BENCHMARK(SidebarDocumentLoad)->Args({5000, 10})->Unit(benchmark::kMillisecond);

void SidebarDocumentSave(benchmark::State& state) {
    const auto file = scratch();
    const SidebarDocument doc = document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The document is built before the loop, so only encoding and the atomic write are timed.
    for (auto _ : state) benchmark::DoNotOptimize(writeFileAtomically(file, doc.encode()));
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(SidebarDocumentSave)->Args({5000, 10})->Unit(benchmark::kMillisecond);

void SidebarDocumentParse(benchmark::State& state) {
    const std::string text = document(10000, 50).encode();
    for (auto _ : state) benchmark::DoNotOptimize(SidebarDocument::decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SidebarDocumentParse)->Unit(benchmark::kMillisecond);

void SidebarDocumentWrite(benchmark::State& state) {
    const SidebarDocument doc = document(10000, 50);
    for (auto _ : state) benchmark::DoNotOptimize(doc.encode());
}
BENCHMARK(SidebarDocumentWrite)->Unit(benchmark::kMillisecond);

void SidebarDocumentSyncForm(benchmark::State& state) {
    SidebarDocument doc = document(10000, 50);
    doc.spaces[7].standaloneWindowID = UUID::random();
    for (auto _ : state) {
        SidebarDocument out = doc.forSync().withoutActivity();
        // The sort works in place, so it is given the document made in this pass; one kept between
        // passes would already be sorted from the second pass on.
        out.sortItemsForSync();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(SidebarDocumentSyncForm)->Unit(benchmark::kMillisecond);

void SidebarDocumentMoves(benchmark::State& state) {
    const SidebarDocument base = document(10000, 50);
    std::vector<UUID> tabs, folders;
    // Whatever is not a tab lands in folders, so the spaces' containers are move targets too.
    for (const auto& item : base.items) (item.isTab() ? tabs : folders).push_back(item.id);
    for (auto _ : state) {
        state.PauseTiming();
        // Moves change the document, so each pass starts from a new copy, taken while the clock is
        // stopped.
        SidebarDocument doc = base;
        state.ResumeTiming();
        // 7919 is prime, so as long as there are more than 7,919 and fewer than 10,000 tabs, the
        // 1,000 indexes are all different and lie scattered over the list.
        for (int i = 0; i < 1000; ++i) doc.moveItem(tabs[(i * 7919) % tabs.size()], folders[i % folders.size()], 0);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(SidebarDocumentMoves)->Unit(benchmark::kMillisecond);

FolderShareLink::Folder thousandLinks() {
    FolderShareLink::Folder folder{"Reading list", {}};
    for (int i = 0; i < 1000; ++i)
        folder.items.push_back(FolderShareLink::Node::link("Article " + std::to_string(i) + " on the journey",
                                                           "https://www.example" + std::to_string(i % 50) + ".com/articles/" + std::to_string(i)));
    return folder;
}

void FolderShareLinkMake(benchmark::State& state) {
    const auto folder = thousandLinks();
    for (auto _ : state) benchmark::DoNotOptimize(FolderShareLink::url(folder));
}
BENCHMARK(FolderShareLinkMake)->Unit(benchmark::kMillisecond);

void FolderShareLinkRead(benchmark::State& state) {
    // The link is made once, outside the loop, so only reading it is timed. The dereference relies
    // on url having produced a link for these thousand entries.
    const std::string link = *FolderShareLink::url(thousandLinks());
    for (auto _ : state) benchmark::DoNotOptimize(FolderShareLink::folder(link));
}
BENCHMARK(FolderShareLinkRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
