// Rules the desktop sidebar and toolbar run every frame: the toolbar's composition into a kept
// value, the room plan, the floating sidebar's geometry and the favourites grid's frames. Each
// reports the bytes it held at its peak (0: it allocated nothing).
#include <benchmark/benchmark.h>

#include "CountedAllocations.h"
#include "MorvaneCore/Sidebar/FavoritesLayout.h"
#include "MorvaneCore/Sidebar/FloatingSidebar.h"
#include "MorvaneCore/Windows/SplitDropProposal.h"
#include "MorvaneCore/Windows/Toolbar.h"

using namespace morvane;

namespace {

// Times rules that run once per frame or pointer move, each with its inputs shifted a little on
// every pass so that successive calls do not see the same values. The benchmarks that go through
// the helper here share one set of global allocation counters: it zeroes them, counts only while
// the loop runs, then reports the peak. Anything a benchmark builds before calling it is therefore
// left out. The split benchmark at the end runs its own loop and reports time alone.
template <class Body>
void counted(benchmark::State& st, Body body) {
    bench::peak = 0;
    bench::live = 0;
    bench::counting = true;
    for (auto _ : st) body();
    bench::counting = false;
    st.counters["peakBytes"] = static_cast<double>(bench::peak.load());
}

void BM_ToolbarComposition(benchmark::State& st) {
    ToolbarComposition::Facts facts{ToolbarComposition::Kind::normal, false, false, SidebarSide::left, true, false, true, true, false,
                                    {"aapbdbdomjkkjkaonfhkkikfgjllcleb", "cjpalhdlnbpafiamejdnhcphjbkeiagm", "nngceckbapebfimnlniiiahkandclblb"},
                                    true, true};
    ToolbarComposition kept;
    ToolbarComposition::make(facts, kept);  // the first frame sizes the storage
    counted(st, [&] {
        // Flipping one fact makes each frame differ from the last while reusing the storage in
        // kept.
        facts.isLoading = !facts.isLoading;
        ToolbarComposition::make(facts, kept);
        benchmark::DoNotOptimize(kept.right.data());
    });
}
BENCHMARK(BM_ToolbarComposition);

void BM_ToolbarRoomPlan(benchmark::State& st) {
    const std::vector<double> pins{28, 28, 28, 28, 28, 28};
    double room = 100;
    counted(st, [&] {
        // Runs 101, 102 and so on to 401, then drops back to 100, so the plan is asked for both
        // narrow and wide rooms.
        room = room > 400 ? 100 : room + 1;
        benchmark::DoNotOptimize(ToolbarRoom::plan(pins, 28, 28, 360, room));
    });
}
BENCHMARK(BM_ToolbarRoomPlan);

void BM_FloatingSidebarGeometry(benchmark::State& st) {
    const Rect window{0, 0, 1440, 900};
    FloatingSidebarOffEdge offEdge;
    FloatingSidebarRevealDwell dwell;
    double t = 0, x = -40;
    counted(st, [&] {
        // The simulated clock only moves forward, 120 frames to the second, even when x jumps
        // back, because dwell and offEdge live across passes and are both given this time.
        t += 1.0 / 120;
        // Climbs from -40 in steps of 3 to 422 and starts over, so the pointer crosses the
        // window's left edge at 0 on each sweep.
        x = x > 420 ? -40 : x + 3;
        const Point p{x, 450};
        benchmark::DoNotOptimize(FloatingSidebarGeometry::shouldHide(p, window, 300, 0, false, SidebarSide::left, 8));
        benchmark::DoNotOptimize(dwell.sample(FloatingSidebarGeometry::shouldReveal(p, window, false, SidebarSide::left, 8), t));
        benchmark::DoNotOptimize(offEdge.sample(p, window, 300, SidebarSide::left, t));
    });
}
BENCHMARK(BM_FloatingSidebarGeometry);

void BM_FloatingSidebarRevealSpring(benchmark::State& st) {
    double width = 300;
    counted(st, [&] {
        width = width > 500 ? 300 : width + 1;
        benchmark::DoNotOptimize(FloatingSidebarGeometry::revealOvershoot(width));
    });
}
BENCHMARK(BM_FloatingSidebarRevealSpring);

void BM_FavoritesGridFrames(benchmark::State& st) {
    const FavoritesLayout layout{12, 260, TabSize::zod()};
    counted(st, [&] {
        for (int i = 0; i < layout.count; ++i) benchmark::DoNotOptimize(layout.frame(i));
        benchmark::DoNotOptimize(layout.slot({130, 40}));
    });
}
BENCHMARK(BM_FavoritesGridFrames);

// One pointer move over a split of 8 panes: the layout and the drop proposal over it.
void BM_SplitLayoutAndDropProposal(benchmark::State& st) {
    SplitPaneLayout layout;
    layout.containerSize = {2560, 1400};
    layout.minimumPaneLength = 200;
    // The second value cycles 1, 2, 3, giving 1, 2, 3, 1, 2, 3, 1, 2 over the eight panes.
    for (int i = 0; i < 8; ++i) layout.panes.push_back({UUID::random(), 1.0 + i % 3});
    SplitDropProposal::Drag drag;
    for (const auto& p : layout.panes) drag.ids.push_back(p.id);
    drag.area = {0, 0, 2560, 1400};
    drag.paneLimit = 8;
    double x = 0;
    for (auto _ : st) {
        // Steps of 7 reach 2555 before going back to 0, so x stays inside the area's width of
        // 2560.
        x = x > 2550 ? 0 : x + 7;
        drag.frames = layout.compute().frames;
        drag.at = {x, 700};
        benchmark::DoNotOptimize(SplitDropProposal::propose(drag));
    }
}
BENCHMARK(BM_SplitLayoutAndDropProposal);

}  // namespace

BENCHMARK_MAIN();
