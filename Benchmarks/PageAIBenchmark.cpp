// The page AI rules on their largest inputs: tab sleep candidates over 1,000 pages, an answer's
// quotes verified in a 65,536-byte page, a prompt fitted to a token limit, a title tidied by the
// built-in rules; and the page-text and quote scripts in a real web view on a page of 100,000
// nodes, which needs a display (run it under xvfb-run with a session bus).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/PageAI/AskOnPageAnswer.h"
#include "MorvaneCore/PageAI/AskOnPageContent.h"
#include "MorvaneCore/PageAI/AskOnPagePrompt.h"
#include "MorvaneCore/PageAI/AskOnPageQuoteDOM.h"
#include "MorvaneCore/PageAI/TidyTitleRules.h"
#include "MorvaneCore/TabLife/TabSleepPolicy.h"

namespace morvane {
namespace {

void TabSleepCandidates(benchmark::State& state) {
    const auto now = std::chrono::system_clock::now();
    std::vector<TabSleepPolicy::Page> pages;
    std::vector<UUID> visible;
    for (int i = 0; i < 1000; ++i) {
        // Ages run from 0 to 599 minutes and then start over, so the one-hour threshold has pages
        // on both sides: page 30 is 30 minutes old, page 90 is 90, page 600 is 0 again.
        pages.push_back({UUID::random(), now - std::chrono::minutes(i % 600), std::nullopt, i % 7 == 0});
        // Ten pages are visible: 0, 100 and so on up to 900.
        if (i % 100 == 0) visible.push_back(pages.back().id);
    }
    const auto policy = TabSleepPolicy::timer(TabSleepThreshold::oneHour);
    // The same now that dated the pages is passed in, so their ages do not drift while the loop
    // runs.
    for (auto _ : state) benchmark::DoNotOptimize(policy.candidates(pages, visible, TabSleepPolicy::protectedRecentTabs, now));
}
BENCHMARK(TabSleepCandidates)->Unit(benchmark::kMicrosecond);

std::string longPage() {
    std::string page;
    // A sentence takes 46 to 49 bytes, so the last one added ends below 65,536 and the cut
    // afterwards cannot split a curly quote or a dash, which take three bytes each.
    for (int i = 0; page.size() < 65536 - 80; ++i)
        page += "Sentence " + std::to_string(i) + " says \u201Cit\u2019s\u201D fine \u2014 mostly.\n";
    return page.substr(0, 65536);
}

void CompleteAnswer(benchmark::State& state) {
    const std::string page = longPage();
    // The first quote has straight quotes and a hyphen where the page has curly ones and a long
    // dash, so it is found only if the two are treated as equal. The third is nowhere in the page.
    AskOnPage::Draft draft{std::vector<std::string>{"Sentence 10 says \"it's\" fine - mostly.", "Sentence 900 says",
                                                    "not in the page at all", "Sentence 1500 says \"it's\" fine"},
                           "It is fine.", "fine"};
    for (auto _ : state) benchmark::DoNotOptimize(AskOnPage::completeAnswer(draft, page));
}
BENCHMARK(CompleteAnswer)->Unit(benchmark::kMicrosecond);

void FitPrompt(benchmark::State& state) {
    const auto page = AskOnPagePrompt::Page::make("https://example.com/a", "A long page", longPage(), false);
    AskOnPage::History history;
    for (int i = 0; i < 6; ++i) history.append({"Question " + std::to_string(i), std::string(500, 'a')});
    long long calls = 0;
    // Counts a token for every four bytes. By that measure the page alone is over 16,000 tokens
    // against the limit of 3,072, so fitting has to shorten it. Each call is tallied, as measuring
    // is the step that fitting repeats.
    AskOnPagePrompt::TokenCounter bytes = [&](std::string_view instructions, std::string_view measured) {
        ++calls;
        return static_cast<long long>(instructions.size() + measured.size()) / 4;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(AskOnPagePrompt::fit(page, "What does it say?", history, "English", "Monday", 3072, bytes, true, std::nullopt));
    // Divided by the iterations, so it shows how many measurements one fit takes.
    state.counters["counts"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FitPrompt)->Unit(benchmark::kMillisecond);

void TidyTitle(benchmark::State& state) {
    const auto& rules = TidyTitleRules::builtIn();
    // One call before the loop, so work done only on first use stays out of the time.
    rules.tidy("warm", "https://github.com/org/repo/pull/1");
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules.tidy("Fix the parser by octo-cat \u00B7 Pull Request #12 \u00B7 org/repo", "https://github.com/org/repo/pull/12"));
        benchmark::DoNotOptimize(rules.tidy("Receipts - me@example.com - Gmail", "https://mail.google.com/mail/u/0/#label/Receipts"));
    }
    // Each round tidies two titles.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(TidyTitle)->Unit(benchmark::kMicrosecond);

// Runs the default main context on this thread. The callbacks that set the awaited flags run
// inside these turns, so plain bools are enough. TRUE lets a turn sleep until an event is ready
// instead of spinning.
void iterateUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
}

// A page of 100,000 nodes: each paragraph, its bold, and three texts.
std::string bigPage() {
    std::string html = "<!doctype html><html><body><main>";
    for (int i = 0; i < 25000; ++i) html += "<p>Paragraph <b>" + std::to_string(i) + "</b> text</p>";
    return html + "</main></body></html>";
}

// A script's run alone, timed in the page so the trip to the web process is left out.
void timeInPage(benchmark::State& state, const std::string& expression) {
    // Checked before any widget is made, since GTK cannot create one without a display; the
    // benchmark is then reported as skipped.
    if (!gtk_init_check()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string html = bigPage();
    // A new widget has a floating reference. Sinking it makes it ours, and the unref at the end
    // releases it.
    auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, nullptr)));
    bool loaded = false;
    // Connected before the load begins, so the finished event cannot be missed. The plus turns the
    // lambda into the plain function pointer that the signal needs.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                         if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(d) = true;
                     }),
                     &loaded);
    // The quote lookup is given this same address, so the two must be changed together.
    webkit_web_view_load_html(view, html.c_str(), "https://bench.example/");
    iterateUntil([&] { return loaded; }, std::chrono::seconds(60));
    // Returns the elapsed milliseconds and a flag. A null result becomes -1, so a script that
    // found nothing is reported as an error and not as a fast run.
    const std::string body = "const t = performance.now(); const v = " + expression + "; return [performance.now() - t, v === null ? -1 : 1];";
    for (auto _ : state) {
        struct Out {
            // Both start at -1, so a script error, a result that is no array and a wait that ran
            // out all end in the check after the wait.
            double ms = -1, value = -1;
            bool done = false;
        } out;
        webkit_web_view_call_async_javascript_function(
            view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* o = static_cast<Out*>(data);
                // A failed script gives null here, which leaves the -1 values standing.
                g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value && jsc_value_is_array(value)) {
                    g_autoptr(JSCValue) first = jsc_value_object_get_property_at_index(value, 0);
                    g_autoptr(JSCValue) second = jsc_value_object_get_property_at_index(value, 1);
                    o->ms = jsc_value_to_double(first);
                    o->value = jsc_value_to_double(second);
                }
                // Set on failure too, or the wait would run on to its limit.
                o->done = true;
            },
            &out);
        iterateUntil([&] { return out.done; }, std::chrono::seconds(60));
        if (out.ms < 0 || out.value < 0) {
            state.SkipWithError("the script gave no value");
            break;
        }
        // Google Benchmark takes seconds: 12 ms is passed as 0.012. The value counts only because
        // the benchmarks are registered with UseManualTime.
        state.SetIterationTime(out.ms / 1000);
    }
    g_object_unref(view);
}

void PageTextScript(benchmark::State& state) { timeInPage(state, AskOnPageContent::script()); }
BENCHMARK(PageTextScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void QuoteLookupScript(benchmark::State& state) {
    // In the page the number stands in its own bold element, so this quote runs over three text
    // nodes and the lookup has to join them.
    timeInPage(state, AskOnPageQuoteDOM::lookup("Paragraph 1000 text", "https://bench.example/", UUID::random()));
}
BENCHMARK(QuoteLookupScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
