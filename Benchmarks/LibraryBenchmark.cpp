// The library's archive: its search runs on every keystroke over up to 500 closed tabs, and
// the file is written whole on every close.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Library/MediaLibrary.h"
#include "MorvaneKit/Library/LibraryRailIcons.h"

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

// The desktop rail redraws its six animated icons every frame while one plays.
void LibraryRailIconsFrame(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72 * 6);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    double frame = 1;
    for (auto _ : state) {
        for (auto icon : LibraryRailIcons::all) {
            LibraryRailIcons::draw(icon, frame, cr, {0.1, 0.1, 0.1, 1}, LibraryRailIcons::Color{1, 1, 1, 1});
            cairo_translate(cr, 0, 36);
        }
        cairo_translate(cr, 0, -36 * 6);
        frame = frame >= 35 ? 1 : frame + 1;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(LibraryRailIconsFrame)->Unit(benchmark::kMicrosecond);

// The media page's collector fed a scan of 20,000 files for its newest 200.
void MediaNewestCollector(benchmark::State& state) {
    std::vector<MediaLibrary::File> files;
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 20000; ++i)
        files.push_back({"/home/u/Pictures/shot-" + std::to_string((i * 7919) % 20000) + ".png", start + std::chrono::seconds((i * 7919) % 20000)});
    for (auto _ : state) {
        MediaLibrary::Newest newest("shot", {}, 200);
        for (const auto& file : files)
            if (newest.wants(file.path)) newest.add(file);
        benchmark::DoNotOptimize(newest.files);
    }
}
BENCHMARK(MediaNewestCollector)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
