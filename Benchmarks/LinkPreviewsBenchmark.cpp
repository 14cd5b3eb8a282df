// Link previews as the front end calls them: reading a fetched page for its summary, listing
// a work tool's recent pages from a long browsing history, and finding the meeting address in a
// long invitation text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneCore/Links/LinkSummaryContent.h"
#include "MorvaneCore/Links/RecentPagesPreview.h"
#include "MorvaneCore/PageAI/TidyTitleRules.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// A page of about 400,000 characters: a head with meta tags, scripts, styles and an article.
std::string bigPage() {
    std::string html = "<html><head><title>A long article &amp; more</title>"
                       "<meta name=\"description\" content=\"What it is about\"><meta property=\"og:image\" content=\"/a.png\">"
                       "<script>var config = {};</script></head><body><nav>Menu</nav><article>";
    for (int i = 0; html.size() < 400'000; ++i) {
        html += "<p class=\"para\">Paragraph " + std::to_string(i) +
                " of the article, with <a href=\"/x\">a link</a> &mdash; and some &#x1F600; text.</p>";
        if (i % 20 == 0) html += "<script>console.log('" + std::to_string(i) + "');</script><style>p{}</style><!-- note -->";
    }
    html += "</article><footer>Foot</footer></body></html>";
    return html;
}

void BM_ExtractSummaryContent(benchmark::State& state) {
    const std::string html = bigPage();
    for (auto _ : state) benchmark::DoNotOptimize(LinkSummaryContent::extractText(html));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ExtractSummaryContent)->Unit(benchmark::kMillisecond);

void BM_RecentPagesOverLongHistory(benchmark::State& state) {
    std::vector<HistoryEntry> history;
    const Date start = Date{} + 1'700'000'000s;
    for (int i = 0; i < 50'000; ++i) {
        std::string url = i % 5 == 0   ? "https://www.notion.so/Page-" + std::to_string(i % 3000) + "?pageId=" + std::to_string(i)
                          : i % 5 == 1 ? "https://linear.app/team/issue/T-" + std::to_string(i)
                                       : "https://example" + std::to_string(i % 40) + ".com/path/" + std::to_string(i);
        history.emplace_back(std::move(url), "Title " + std::to_string(i) + " - Notion", start + std::chrono::seconds(i * 7 % 100'000));
    }
    const TidyTitleRules& rules = TidyTitleRules::builtIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecentPagesPreview::pages("https://www.notion.so/Home", history, rules, RecentPagesPreview::limit));
}
BENCHMARK(BM_RecentPagesOverLongHistory)->Unit(benchmark::kMillisecond);

// Anyone may send an invitation: a megabyte of words and addresses, one of them ending in a great
// many brackets, before the meeting's own address.
void BM_MeetingAddressInLongInvitation(benchmark::State& state) {
    std::string text;
    for (int i = 0; text.size() < 500'000; ++i) text += "Agenda item " + std::to_string(i) + " see https://docs.example.com/d/" + std::to_string(i) + ". ";
    text += "https://example.com/(" + std::string(500'000, ')') + " Join: https://us02web.zoom.us/j/81234567890";
    for (auto _ : state) benchmark::DoNotOptimize(CalendarPreview::meetingAddress(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MeetingAddressInLongInvitation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
