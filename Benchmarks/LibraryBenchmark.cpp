// The library's archive: its search runs on every keystroke over up to 500 closed tabs, and
// the file is written whole on every close.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Mac/MacArchive.h"
#include "MorvaneCore/Mac/MacLibrary.h"

using namespace morvane;

namespace {

MacArchive fullArchive() {
    MacArchive archive;
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < int(MacArchive::limit); ++i)
        archive.tabs.push_back({UUID::random(), "Notes on the journey, part " + std::to_string(i) + " \u00e9t\u00e9",
                                "https://www.example" + std::to_string(i % 40) + ".com/articles/" + std::to_string(i) + "?ref=home",
                                now - std::chrono::minutes(i)});
    return archive;
}

void LibraryArchiveSearch(benchmark::State& state) {
    const MacArchive archive = fullArchive();
    for (auto _ : state) benchmark::DoNotOptimize(archive.shown("JOURNEY, PART 49"));
}
BENCHMARK(LibraryArchiveSearch)->Unit(benchmark::kMicrosecond);

void LibraryArchiveEncode(benchmark::State& state) {
    const MacArchive archive = fullArchive();
    for (auto _ : state) benchmark::DoNotOptimize(archive.encoded());
}
BENCHMARK(LibraryArchiveEncode)->Unit(benchmark::kMicrosecond);

void LibraryTimeLabel(benchmark::State& state) {
    const Calendar calendar = Calendar::current();
    const auto now = std::chrono::system_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(MacLibrary::timeLabel(now - std::chrono::hours(50), now, calendar));
}
BENCHMARK(LibraryTimeLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
