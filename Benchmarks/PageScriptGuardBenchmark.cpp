// The page-script guard on a real web view: what it costs every frame at document start (once in
// each of the guard's two worlds), what putting its wrappers in costs the first script of a page,
// and what the wrappers cost a script that writes the page. The times are measured inside the
// page; needs a display (run it under xvfb-run with a session bus).
#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/WebViewPage.h"
#include "MorvaneKit/Browser/PageScriptRunner.h"

namespace morvane {
namespace {

using bench::display;

// A bare view on a small page: the guard is put in by hand, in worlds of the benchmark's own.
struct Page : bench::WebViewPage {
    bool open() {
        std::string page = "<!doctype html><title>Rows</title><body><main>";
        for (int i = 0; i < 200; i++) page += "<p class=row>Row " + std::to_string(i) + " <a href=/" + std::to_string(i) + ">open</a></p>";
        return WebViewPage::open(page + "</main>");
    }
};

const std::string& guard() {
    static const std::string text =
        PageScriptRunner::guardText(PageScriptRunner::guardSource(), "block", PageScriptRunner::token());
    return text;
}

// The guard in a world that has not run it yet (a new world each time): at document start alone,
// and then watching, as for the first script on the page.
void setUp(benchmark::State& state, bool watch) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open()) return state.SkipWithError("the page did not load");
    const std::string script = "{ const started = performance.now();\n" + guard() + "\n" +
                               (watch ? "window.__morvaneScriptState.watch();\n" : "") + "performance.now() - started; }";
    int world = 0;
    for (auto _ : state) {
        auto ms = page.number(script, "guard-set-up-" + std::to_string(world++));
        if (!ms) return state.SkipWithError("the guard did not run");
        state.SetIterationTime(*ms / 1000);
    }
}
void BM_GuardAtDocumentStart(benchmark::State& s) { setUp(s, false); }
void BM_GuardWatching(benchmark::State& s) { setUp(s, true); }

// A script that rewrites the page: 2,000 attributes, styles, texts and nodes, guarded or not.
void writes(benchmark::State& state, bool guarded) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open()) return state.SkipWithError("the page did not load");
    const std::string world = guarded ? "guard-writes" : "plain-writes";
    if (guarded) page.number(guard() + "\nwindow.__morvaneScriptState.watch();\n0;", world);
    const std::string script = R"JS({
const started = performance.now();
const main = document.querySelector('main');
for (let i = 0; i < 2000; i++) {
  const p = document.createElement('p');
  p.setAttribute('data-i', String(i));
  p.className = 'row';
  p.style.backgroundImage = 'url(/dot.png)';
  p.textContent = 'Row ' + i;
  p.innerHTML = '<b>Row</b> ' + i;
  main.appendChild(p);
}
main.replaceChildren();
performance.now() - started;
})JS";
    for (auto _ : state) {
        auto ms = page.number(script, world);
        if (!ms) return state.SkipWithError("the script did not run");
        state.SetIterationTime(*ms / 1000);
    }
}
void BM_PageWritesGuarded(benchmark::State& s) { writes(s, true); }
void BM_PageWritesUnguarded(benchmark::State& s) { writes(s, false); }

BENCHMARK(BM_GuardAtDocumentStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_GuardWatching)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_PageWritesGuarded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PageWritesUnguarded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
