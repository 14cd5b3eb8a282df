// Easel boards as the front end uses them: reading and writing a stored board, snapping while
// dragging, making and reading a share link, and merging a synced board three ways.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Easel/EaselShareLink.h"

using namespace morvane;

namespace {

// A board of `count` items of every kind, one card in ten.
Easel board(int count) {
    Easel e(UUID::random(), "Bench");
    for (int i = 0; i < count; ++i) {
        const double x = (i % 50) * 120.0, y = (i / 50) * 90.0;
        Easel::Kind kind;
        switch (i % 10) {
        case 0: kind = Easel::Link{"https://example.com/" + std::to_string(i), "Title", "A summary of the page", "p.png", "i.png"}; break;
        case 1: kind = Easel::Text{"Some text " + std::to_string(i), 18}; break;
        case 2: kind = Easel::Arrow{{x, y}, {x + 80, y + 40}}; break;
        case 3: {
            Easel::Freehand f;
            for (int k = 0; k < 20; ++k) f.points.push_back({x + k, y + (k % 3)});
            kind = f;
            break;
        }
        case 4: kind = Easel::Image{"picture.png"}; break;
        case 5: kind = Easel::Rectangle{}; break;
        default: kind = Easel::Ellipse{}; break;
        }
        e.items.emplace_back(UUID::random(), std::move(kind), Easel::Rect{x, y, 100, 80});
    }
    return e;
}

// Target: a 2,000-item board encoded under 20 ms.
void BM_EncodeBoard(benchmark::State& state) {
    const Easel e = board(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(encodeEaselText(e));
}
BENCHMARK(BM_EncodeBoard)->Arg(2000)->Unit(benchmark::kMillisecond);

// Target: a 2,000-item board decoded under 20 ms.
void BM_DecodeBoard(benchmark::State& state) {
    const std::string text = encodeEaselText(board(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(decodeEaselText(text));
}
BENCHMARK(BM_DecodeBoard)->Arg(2000)->Unit(benchmark::kMillisecond);

// Target: one pointer move of a snapping group over a board of 2,000 frames under 1 ms.
void BM_SnapAgainstFrames(benchmark::State& state) {
    const Easel e = board(static_cast<int>(state.range(0)));
    std::vector<Easel::Rect> others;
    for (const auto& item : e.items) others.push_back(item.frame);
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 50 ? 0 : dx + 0.7;
        benchmark::DoNotOptimize(Easel::snapped({1003 + dx, 2004, 230, 170}, others, Easel::snapDistance));
    }
}
BENCHMARK(BM_SnapAgainstFrames)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The whole pointer move: the moved copy of the board as well as the snap.
void BM_MoveWithSnapping(benchmark::State& state) {
    const Easel e = board(static_cast<int>(state.range(0)));
    const std::vector<UUID> group{e.items[11].id, e.items[12].id, e.items[13].id};
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 50 ? 0 : dx + 0.7;
        benchmark::DoNotOptimize(e.moving(group, {dx, 3}, true));
    }
}
BENCHMARK(BM_MoveWithSnapping)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Small pictures answered at once, so the time is the link's own, not picture scaling's.
const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(2000, 'p');
std::optional<std::string> pictureOf(const EaselShareLink::PictureRequest&) { return picture; }

// Target: a share link for a 200-item board under 300 ms.
void BM_ShareLinkMake(benchmark::State& state) {
    const Easel e = board(200);
    for (auto _ : state) benchmark::DoNotOptimize(EaselShareLink::link(e, pictureOf));
}
BENCHMARK(BM_ShareLinkMake)->Unit(benchmark::kMillisecond);

// Target: the same link read back under 100 ms.
void BM_ShareLinkRead(benchmark::State& state) {
    const std::string link = EaselShareLink::link(board(200), pictureOf)->link;
    for (auto _ : state) benchmark::DoNotOptimize(EaselShareLink::easel(link));
}
BENCHMARK(BM_ShareLinkRead)->Unit(benchmark::kMillisecond);

// Target: a three-way merge of a 2,000-item board under 10 ms; both sides moved, changed and
// added items, so the item lists are merged and ordered.
void BM_MergeBoards(benchmark::State& state) {
    const Easel base = board(2000);
    Easel local = base, remote = base;
    local.title = "Local";
    for (std::size_t i = 0; i < local.items.size(); i += 7) local.items[i].frame.x += 5;
    std::rotate(local.items.begin(), local.items.begin() + 100, local.items.end());
    local.items.insert(local.items.begin() + 500, Easel::Item(UUID::random(), Easel::Rectangle{}, {0, 0, 10, 10}));
    for (std::size_t i = 3; i < remote.items.size(); i += 11) remote.items[i].frame.y += 5;
    remote.items.erase(remote.items.begin() + 1000, remote.items.begin() + 1100);
    remote.items.push_back(Easel::Item(UUID::random(), Easel::Ellipse{}, {0, 0, 10, 10}));
    for (auto _ : state) benchmark::DoNotOptimize(Easel::merge(&base, &local, &remote));
}
BENCHMARK(BM_MergeBoards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
