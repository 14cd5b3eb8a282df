// Page scripts of boosts and in-place translation on a real web view, timed inside the page: the
// zap overlay's candidate search for a clicked element of a large page, and collecting a page's
// texts for translation. Needs a display (run it under xvfb-run with a session bus).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "Benchmarks/WebViewPage.h"
#include "MorvaneCore/Boosts/BoostZap.h"
#include "MorvaneCore/Page/MobileTranslate.h"

namespace morvane {
namespace {

// A news page of 400 posts: about 6,000 elements and 4,000 texts, classes, roles and test ids.
std::string largePage() {
    std::string page = "<!doctype html><meta charset=utf-8><title>Feed</title><body><div id=app><main class=feed>";
    for (int i = 0; i < 400; i++) {
        const std::string n = std::to_string(i);
        page += "<article class=\"post card\" data-testid=post><header class=post-header><h2 class=title><a class=link href=/" + n +
                ">Story " + n + "</a></h2><span class=author>Writer " + n + "</span><time class=date>May " + n +
                "</time></header><div class=content><p class=text>Words of story " + n +
                " go here.</p><p>More words.</p></div><footer class=meta><button aria-label=Like>Like</button>"
                "<button aria-label=Share>Share</button><span class=\"count x7\">" + n + " likes</span></footer></article>";
    }
    return page + "</main></div>";
}

// The overlay's world is the benchmark's own, away from the page's scripts.
struct Page : bench::WebViewPage {
    bool open() { return WebViewPage::open(largePage()); }
    std::optional<double> number(const std::string& script) { return WebViewPage::number(script, "boosts"); }
};

using bench::display;

// A click on a button deep in the page: the overlay scores up to 600 selectors, each matched
// against the whole document, and opens its popover.
void BM_ZapCandidateSearch(benchmark::State& state) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open()) return state.SkipWithError("the page did not load");
    if (!page.number(BoostZap::script() + "\n1;")) return state.SkipWithError("the overlay did not start");
    const std::string click = R"JS({
window.__qorZap.press('cancel');
const el = document.querySelectorAll('footer.meta button')[201];
const started = performance.now();
el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
const took = performance.now() - started;
JSON.parse(window.__qorZap.state()).candidates.length > 0 ? took : NaN;
})JS";
    for (auto _ : state) {
        auto ms = page.number(click);
        if (!ms || *ms != *ms) return state.SkipWithError("the overlay offered nothing");
        state.SetIterationTime(*ms / 1000);
    }
}

// Walking the page and taking its first 3,000 texts.
void BM_TranslationCollect(benchmark::State& state) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open()) return state.SkipWithError("the page did not load");
    const std::string collect = "{ const started = performance.now();\nconst texts = " + MobileTranslate::collectScript() +
                                ";\ntexts.length === 3000 ? performance.now() - started : NaN; }";
    for (auto _ : state) {
        auto ms = page.number(collect);
        if (!ms || *ms != *ms) return state.SkipWithError("the page gave no 3,000 texts");
        state.SetIterationTime(*ms / 1000);
    }
}

BENCHMARK(BM_ZapCandidateSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_TranslationCollect)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
