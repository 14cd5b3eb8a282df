// The agent's first hover on a page, which makes the page's :hover rules apply under its pointer,
// through the real bridge and a real web view: on a kit's 200 KB sheet of :hover rules nested in
// groups inside groups, beside a big site's 19,000 rules with a :hover menu after them, among a
// kit's 20,000 :hover rules, and on a page of one :hover rule before 200,000 plain ones, which the
// hover leaves as it is and says so. Each
// iteration loads the page afresh (not timed), then times the hover step and the page's styles
// worked out after it. Counters: `page_ms`, the page's main thread on the step and its styles as
// the page's own clock has it; `written_bytes`, how much longer the page's sheets read than before
// the hover; `sheet_bytes`, the page's sheet. Its views paint as the program's do
// (ProgramPainting.h). Needs a display (run it under xvfb-run with a session bus); without one
// it reports an error and measures nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "Benchmarks/AgentFixturePage.h"
#include "Benchmarks/ProgramPainting.h"
#include "Benchmarks/WebViewPage.h"
#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane {
namespace {

using bench::iterateUntil;
using bench::numberIn;

struct Page : bench::AgentFixturePage {
    // The ref `find` gives the first element of that name, after a snapshot hands refs out.
    std::string refNamed(const std::string& name) {
        std::optional<PageAgentBridge::Result> result;
        TaskHandle first = spawn(bridge->call("snapshot", JSONValue::object({{"interactive", JSONValue(true)}}), std::chrono::seconds(60)),
                                 [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(90));
        result.reset();
        TaskHandle handle = spawn(bridge->call("find", JSONValue::object({{"name", name}}), std::chrono::seconds(30)),
                                  [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(60));
        const std::string* matches = result && *result ? (*result)->value["matches"].stringValue() : nullptr;
        if (!matches) return {};
        std::size_t at = matches->find("[ref="), end = matches->find(']', at);
        return at == std::string::npos || end == std::string::npos ? std::string() : matches->substr(at + 5, end - at - 5);
    }
    // The hover with nothing of the check of what the user sees but its one aim; its answer, or "".
    std::string hover(const std::string& ref) {
        std::optional<PageAgentBridge::Result> result;
        JSONValue args = JSONValue::object({{"actions", JSONValue(JSONValue::Array{JSONValue::object({{"type", "hover"}, {"ref", ref}})})},
                                            {"cover", JSONValue("unlooked")},
                                            {"look", JSONValue("once")}});
        TaskHandle handle = spawn(bridge->call("act", std::move(args), std::chrono::seconds(60)),
                                  [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(90));
        if (!result || !*result) return {};
        const std::string* said = (*result)->value["results"][0]["result"].stringValue();
        return said ? *said : std::string();
    }
    std::optional<double> number(const std::string& script) { return numberIn(view, script); }
};

// The length of every rule of the page's sheets as text.
constexpr const char* sheetsLength =
    "[...document.styleSheets, ...document.adoptedStyleSheets].reduce((n, s) => n + [...s.cssRules].reduce((m, r) => m + "
    "r.cssText.length, 0), 0)";

// `name`: what to hover; `shown`: a script true once the page shows what the hover shows;
// `answer`: how the answer starts.
void runHover(benchmark::State& state, const char* page, const char* name, const char* shown, const std::string& answer = "hovering") {
    if (!bench::display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Page p;
    if (!p.open(page)) {
        state.SkipWithError("the page did not load");
        return;
    }
    double pageMs = 0, written = 0, rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool fresh = p.reload();
        const std::string ref = fresh ? p.refNamed(name) : std::string();
        const double before = p.number(sheetsLength).value_or(-1);
        p.number("window.hoverStarted = performance.now(), 1");
        state.ResumeTiming();
        const std::string said = p.hover(ref);
        const double ms =
            p.number("void getComputedStyle(document.body).color, document.body.offsetHeight, performance.now() - hoverStarted").value_or(-1);
        auto part = [&](int k) { return p.number("Number((document.documentElement.getAttribute('data-t') || '').split(' ')[" + std::to_string(k) + "])").value_or(-1); };
        std::fprintf(stderr, "T read=%.1f mark=%.1f n=%.0f total=%.1f\n", part(0), part(1), part(2), ms);
        state.PauseTiming();
        if (ref.empty() || !said.starts_with(answer) || (answer == "hovering" && said != answer) || ms < 0 || p.number(std::string("Number(") + shown + ")").value_or(0) != 1) {
            state.SkipWithError(("the hover did not show what it should: " + said).c_str());
            return;
        }
        pageMs += ms, written += p.number(sheetsLength).value_or(-1) - before, rounds++;
        state.ResumeTiming();
    }
    state.counters["page_ms"] = pageMs / rounds;
    state.counters["written_bytes"] = written / rounds;
    state.counters["sheet_bytes"] = p.number("[...document.querySelectorAll('style')].reduce((n, s) => n + s.textContent.length, 0)").value_or(-1);
}

void BM_HoverOnNestedKitSheet(benchmark::State& s) {
    runHover(s, "hover-nested.html", "Plan", "getComputedStyle(document.querySelector('.more')).visibility === 'visible'");
}
void BM_HoverOnMenuAfterManyRules(benchmark::State& s) {
    runHover(s, "hover-far-menu.html", "Account", "getComputedStyle(document.querySelector('.menu')).display === 'block'");
}
void BM_HoverAmongManyHoverRules(benchmark::State& s) {
    runHover(s, "hover-many-hover-rules.html", "Account", "getComputedStyle(document.querySelector('.menu')).display === 'block'");
}
void BM_HoverBeforeManyPlainRules(benchmark::State& s) {
    runHover(s, "hover-before-many-rules.html", "Account", "getComputedStyle(document.querySelector('.menu')).display === 'none'",
             "hovering; the page's hover styles may not all have applied");
}
BENCHMARK(BM_HoverOnNestedKitSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HoverOnMenuAfterManyRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HoverAmongManyHoverRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HoverBeforeManyPlainRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
    morvane::bench::beforeDisplay();
    morvane::bench::afterDisplay();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
