// Site icon discovery over a large page (read on every page load; target under 20 ms for 1 MB of
// markup) and over one icon address of 200,000 bytes of "&amp;" (target under 10 ms), the icon links of a home page's first 200,000 bytes when they are one unclosed tag
// after another (read once per site; target under 20 ms), clearing a 100,000-entry history for the engine's clear-data page (target under
// 100 ms) and the DevTools pipe reservation at start-up (target under 1 ms).
// Icon pictures: a stored icon read at once on the main thread (target under 1 ms), a fetched one
// decoded in the reader program, start included (once per site; target under 100 ms), and the
// header walk that counts the scans of a JPEG of as many pixels as a reader is handed (target under 2 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "MorvaneCore/Chromium/BrowsingDataClear.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/SiteIcons/MobileFavicons.h"
#include "MorvaneCore/SiteIcons/SiteIcon.h"
#include "MorvaneKit/Chromium/DevToolsPipeDescriptors.h"
#include "MorvaneKit/Platform/ChildIconDecoder.h"
#include "MorvaneKit/Platform/IconImage.h"

using namespace morvane;

namespace {

// About 1 MB: a head of icon links among stylesheets and scripts, then a long body with links.
std::string largePage() {
    std::string html = "<!doctype html><html><head><title>Page</title>";
    for (int i = 0; i < 200; ++i) {
        html += "<link rel=\"stylesheet\" href=\"/css/" + std::to_string(i) + ".css\" media=\"screen and (min-width: 40em)\">";
        html += "<link rel=\"icon\" type=\"image/png\" sizes=\"" + std::to_string(16 + i % 8 * 16) + "x" +
                std::to_string(16 + i % 8 * 16) + "\" href=\"/icons/" + std::to_string(i) + ".png?v=1&amp;t=2\">";
        html += "<script src=\"/js/" + std::to_string(i) + ".js\" defer></script>";
    }
    html += "</head><body>";
    while (html.size() < (1u << 20)) html += "<p class=\"text\">Some paragraph text with a <a href=\"/x\">link</a> in it.</p>\n";
    return html + "</body></html>";
}

void BM_SiteIconCandidatesOneMegabyte(benchmark::State& state) {
    const std::string html = largePage();
    const URL base = *URL::parse("https://www.example.com/articles/page.html");
    for (auto _ : state) benchmark::DoNotOptimize(SiteIcon::candidates(html, base));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_SiteIconCandidatesOneMegabyte)->Unit(benchmark::kMillisecond);

// As much of a home page as is read for its icons, all of it "<link" and never a ">".
void BM_HomePageIconLinksUnclosedHead(benchmark::State& state) {
    std::string html;
    while (html.size() < 200'000) html += "<link";
    const URL base = *URL::parse("https://www.example.com/");
    for (auto _ : state) benchmark::DoNotOptimize(MobileFavicons::iconLinks(html, base));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_HomePageIconLinksUnclosedHead)->Unit(benchmark::kMillisecond);

// One icon link whose address is 200,000 bytes of "&amp;".
void BM_SiteIconCandidatesLongEscapedAddress(benchmark::State& state) {
    std::string href;
    while (href.size() < 200'000) href += "&amp;";
    const std::string html = "<link rel=\"icon\" href=\"/i.png?" + href + "\">";
    const URL base = *URL::parse("https://www.example.com/");
    for (auto _ : state) benchmark::DoNotOptimize(SiteIcon::candidates(html, base));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_SiteIconCandidatesLongEscapedAddress)->Unit(benchmark::kMillisecond);

// A picture as gdk-pixbuf's own writer of `format` saves it, with some detail to encode.
std::string savedPicture(const char* format, int side) {
    const bool alpha = std::string_view(format) != "jpeg";
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, side, side);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            guchar* p = pixels + y * stride + x * channels;
            p[0] = static_cast<guchar>(x * 7), p[1] = static_cast<guchar>(y * 5), p[2] = static_cast<guchar>(x ^ y);
            if (alpha) p[3] = 255;
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    std::string bytes;
    if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr)) bytes.assign(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

// What the sidebar does for a site whose icon this version stored: a 64-pixel PNG read at once.
void BM_SiteIconStoredDecodedInProcess(benchmark::State& state) {
    const std::string png = savedPicture("png", IconImages::side);
    for (auto _ : state) benchmark::DoNotOptimize(IconImages::decode(png));
}
BENCHMARK(BM_SiteIconStoredDecodedInProcess)->Unit(benchmark::kMicrosecond);

// A fetched 32-pixel icon file decoded in the reader program: the process's start, the decode and
// the small PNG read back.
void BM_SiteIconFetchedDecodedInReaderProgram(benchmark::State& state) {
    const std::string ico = savedPicture("ico", 32);
    if (!ChildIconDecoder::decode(ico)) {
        state.SkipWithError("the reader program did not decode the icon");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ChildIconDecoder::decode(ico));
}
BENCHMARK(BM_SiteIconFetchedDecodedInReaderProgram)->Unit(benchmark::kMillisecond);

// The header walk over a square JPEG of as many pixels as a reader is handed, its coded data read for the
// markers of scans.
void BM_SiteIconJPEGHeaderWalk(benchmark::State& state) {
    const std::string jpeg = savedPicture("jpeg", IconImages::maxSide / 2);
    for (auto _ : state) benchmark::DoNotOptimize(IconImages::formatOf(jpeg));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_SiteIconJPEGHeaderWalk)->Unit(benchmark::kMicrosecond);

void BM_BrowsingDataClearingHundredThousandEntries(benchmark::State& state) {
    const Date now = dateFromReferenceSeconds(800'000'000);
    BrowsingDataClear::HistoryTable history;
    RankingData ranking;
    for (int i = 0; i < 100'000; ++i) {
        const std::string address = "https://site" + std::to_string(i % 5000) + ".example/page/" + std::to_string(i);
        history.emplace(address, HistoryEntry(address, "Page " + std::to_string(i), now - std::chrono::minutes(i)));
        if (i % 10 == 0) ranking.queriesToSelected.emplace("query " + std::to_string(i), address);
    }
    const auto range = *BrowsingDataClear::historyRange({std::string(BrowsingDataClear::historyDataType)}, 2, now);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = history;  // the caller's own table, moved in as it stores the result in its place
        state.ResumeTiming();
        auto cleared = BrowsingDataClear::clearing(range, std::move(table), ranking);
        benchmark::DoNotOptimize(cleared);
        // Stored in the caller's place, the kept entries are not freed.
        state.PauseTiming();
        cleared = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BrowsingDataClearingHundredThousandEntries)->Unit(benchmark::kMillisecond);

// On two numbers far above the process's own, so its descriptors are never touched.
void BM_DevToolsPipeReserveAndRelease(benchmark::State& state) {
    const std::vector<int> fds{900, 901};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DevToolsPipeDescriptors::reserve(fds));
        benchmark::DoNotOptimize(DevToolsPipeDescriptors::release(fds));
    }
}
BENCHMARK(BM_DevToolsPipeReserveAndRelease)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
