// The agent's sidebar planner on a large sidebar: a request naming many tabs is planned on a
// working copy and replayed once more on the given state before the plan is handed out.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Tasks/MobileAgentSidebar.h"

using namespace morvane;
using namespace morvane::MobileAgentSidebar;

namespace {

// `itemCount` items over four spaces, tabs spread over Today and a few folders in Pinned.
State sidebar(int itemCount) {
    const Date now = std::chrono::system_clock::now();
    State state;
    state.document = SidebarDocument::fresh(now);
    auto& doc = state.document;
    for (int s = 1; s < 4; ++s) {
        // Each further space comes from a fresh document of its own. The space, its place in the
        // order and its items must all be carried over: without the items, the container ids used
        // below would have no entry in the index and at() would throw.
        auto other = SidebarDocument::fresh(now);
        other.spaces[0].setTitle("Space " + std::to_string(s));
        doc.spaces.push_back(other.spaces[0]);
        doc.spaceOrder.push_back(other.spaces[0].id);
        for (auto& item : other.items) doc.items.push_back(item);
    }
    // The space on screen is the first one, the same that todayHandles and the folder search below
    // take their items from.
    state.space = doc.spaces[0].id;
    std::vector<UUID> folders;
    // The loop runs over a copy of the spaces, so its reference stays valid whatever addFolder
    // does to the document. It yields sixteen folders, four per space.
    for (const Space& space : std::vector<Space>(doc.spaces))
        for (int f = 0; f < 4; ++f) folders.push_back(doc.addFolder("Folder " + std::to_string(f), space.pinnedContainerID, 99, now));
    std::unordered_map<UUID, std::size_t> at;
    for (int i = 0; static_cast<int>(doc.items.size()) < itemCount; ++i) {
        const Space& space = doc.spaces[i % 4];
        // For example, i = 4 goes to Today of the first space, while i = 6 goes to folders[6], the
        // third folder of the second space.
        const UUID parent = i % 3 == 0 ? folders[i % folders.size()] : space.todayContainerID;
        SidebarItem tab = SidebarItem::tab("https://www.example" + std::to_string(i % 97) + ".com/a/" + std::to_string(i),
                                           "Notes, part " + std::to_string(i), parent, now);
        // The first tab finds the index empty and fills it for the whole document. Containers and
        // folders all exist by then, so later parents are found without another scan.
        if (!at.contains(parent))
            for (std::size_t k = 0; k < doc.items.size(); ++k) at[doc.items[k].id] = k;
        doc.items[at.at(parent)].children.push_back(tab.id);
        doc.items.push_back(tab);
    }
    return state;
}

// Handles of `count` Today tabs of the space on screen that each name that very tab.
std::vector<std::string> todayHandles(const State& state, std::size_t count) {
    const UUID today = state.document.spaces[0].todayContainerID;
    std::set<std::string> taken, first;
    std::vector<std::string> handles;
    for (const SidebarItem& item : state.document.items) {
        if (!item.isTab()) continue;
        const std::string handle = tabHandle(item.id);
        // Handles of tabs outside Today are recorded too, so a Today tab is passed over when an
        // earlier tab anywhere in the document has the same handle.
        const bool isFirst = first.insert(handle).second;
        if (isFirst && item.parentID == today && handles.size() < count && taken.insert(handle).second) handles.push_back(handle);
    }
    // Shorter than count if too few tabs qualify.
    return handles;
}

void SidebarPlanPin(benchmark::State& bench) {
    // The state is const, so each pass plans from the same sidebar and no pin carries over to the
    // next.
    const State state = sidebar(static_cast<int>(bench.range(0)));
    Request request;
    request.kind = Request::Kind::pin;
    request.ids = todayHandles(state, static_cast<std::size_t>(bench.range(1)));
    for (auto _ : bench) {
        auto planned = plan(request, state);
        // A plan covering fewer tabs than were asked for counts as an error too, since its time
        // would stand for less work.
        if (!planned || planned->tabs.size() != request.ids.size()) bench.SkipWithError("the pin was not planned whole");
        benchmark::DoNotOptimize(planned);
    }
}
BENCHMARK(SidebarPlanPin)->Args({10'000, 100})->Unit(benchmark::kMillisecond);

void SidebarPlanMoveIntoFolder(benchmark::State& bench) {
    const State state = sidebar(static_cast<int>(bench.range(0)));
    Request request;
    request.kind = Request::Kind::move;
    request.ids = todayHandles(state, static_cast<std::size_t>(bench.range(1)));
    std::string folder;
    // There is no break, so the last matching folder in document order is the one used.
    for (const SidebarItem& item : state.document.items)
        if (item.isFolder() && item.parentID == state.document.spaces[0].pinnedContainerID) folder = folderHandle(item.id);
    request.to = Destination::from(folder);
    request.index = 0;
    for (auto _ : bench) {
        auto planned = plan(request, state);
        if (!planned) bench.SkipWithError(planned.error().message.c_str());
        benchmark::DoNotOptimize(planned);
    }
}
// The first argument is the number of items in the sidebar, the second the number of tabs named in
// the request.
BENCHMARK(SidebarPlanMoveIntoFolder)->Args({10'000, 100})->Unit(benchmark::kMillisecond);

void SidebarListing(benchmark::State& bench) {
    const State state = sidebar(static_cast<int>(bench.range(0)));
    for (auto _ : bench) benchmark::DoNotOptimize(listing(state));
}
BENCHMARK(SidebarListing)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
