// Snapshots of large pages through the real bridge and a real web view: a table of 10,000 rows,
// a page shaped like a big news front page, a documentation page of linked terms and a themed
// one of thousands of rules, in both modes; find on the table; a step on that news page, in its
// main frame (with and without the check of what the user sees) and in a frame; and a click, a
// fill and a hover beside the 10,000 rows, a fill on an ordinary form, and a fill and a click on a
// long manual, checked as the agent's steps are and with nothing but the step's one aim; and what
// one change of the view's user style sheets (the pictures of a frame's pages) costs beside the
// 10,000 rows. Its views paint as the program's do (ProgramPainting.h). Needs a
// display (run it under xvfb-run with a session bus); without one it reports an error and
// measures nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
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
#include "MorvaneKit/Browser/PagePaintCheck.h"
#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane {
namespace {

using bench::iterateUntil;

struct Page : bench::AgentFixturePage {
    // One snapshot, start to finish; the tree's size in bytes, or -1.
    long long snapshot(bool interactive, std::string ref = {}) {
        JSONValue args = JSONValue::object({{"interactive", JSONValue(interactive)}});
        if (!ref.empty()) args.set("ref", ref);
        std::optional<PageAgentBridge::Result> result;
        TaskHandle handle = spawn(bridge->call("snapshot", std::move(args), std::chrono::seconds(60)),
                                  [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(90));
        if (!result || !*result) return -1;
        const std::string* tree = (*result)->value["tree"].stringValue();
        if (tree && std::getenv("MORVANE_SNAPSHOT_DUMP")) {
            std::ofstream out(std::getenv("MORVANE_SNAPSHOT_DUMP") + std::string(interactive ? "-interactive" : "-full") + ".txt");
            out << *tree;
        }
        return tree ? static_cast<long long>(tree->size()) : -1;
    }

    // One find; the size of its matches in bytes, or -1.
    long long find(JSONValue args) {
        std::optional<PageAgentBridge::Result> result;
        TaskHandle handle = spawn(bridge->call("find", std::move(args), std::chrono::seconds(60)),
                                  [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(90));
        if (!result || !*result) return -1;
        const std::string* matches = (*result)->value["matches"].stringValue();
        return matches ? static_cast<long long>(matches->size()) : -1;
    }
};

// Acting: one hover step (which waits for no navigation) on the first element that `find` names,
// in the main frame or in a frame added at the end of the page, whose steps first ask the page
// around it how it shows them.
struct ActPage : Page {
    bool addFrame() {
        webkit_web_view_evaluate_javascript(view,
                                            "const f = document.createElement('iframe'); f.src = '/shop.html'; "
                                            "f.width = 400; f.height = 300; document.body.append(f); 1",
                                            -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        PageAgentFrames* frames = PageAgentFrames::of(view);
        iterateUntil([&] { return !frames->subframes(view).empty(); }, std::chrono::seconds(20));
        return !frames->subframes(view).empty();
    }
    std::string refNamed(const std::string& name) {
        snapshot(true);  // numbers the frames
        std::optional<PageAgentBridge::Result> result;
        TaskHandle handle = spawn(bridge->call("find", JSONValue::object({{"name", name}}), std::chrono::seconds(30)),
                                  [&](PageAgentBridge::Result r) { result = std::move(r); });
        iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(60));
        const std::string* matches = result && *result ? (*result)->value["matches"].stringValue() : nullptr;
        if (!matches) return {};
        std::size_t at = matches->find("[ref="), end = matches->find(']', at);
        return at == std::string::npos || end == std::string::npos ? std::string() : matches->substr(at + 5, end - at - 5);
    }
    bool hover(const std::string& ref) { return act(JSONValue::object({{"type", "hover"}, {"ref", ref}})); }
    // One step as the agent takes it, with what the user sees of its target checked.
    bool act(JSONValue step) {
        std::optional<std::expected<PageAgentBridge::ActOutcome, PageAgentBridge::BridgeError>> outcome;
        std::vector<JSONValue> steps{std::move(step)};
        TaskHandle handle = spawn(bridge->act(std::move(steps), std::chrono::seconds(30)),
                                  [&](std::expected<PageAgentBridge::ActOutcome, PageAgentBridge::BridgeError> o) { outcome = std::move(o); });
        iterateUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60));
        return outcome && *outcome && (*outcome)->result &&
               (*(*outcome)->result)["results"][0]["ok"].boolValue() == std::optional<bool>(true);
    }
};

using bench::display;

void run(benchmark::State& state, const char* page, bool interactive, const char* ref) {
    if (!display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Page p;
    if (!p.open(page)) {
        state.SkipWithError("the page did not load");
        return;
    }
    if (*ref) p.snapshot(false);  // hands out the refs
    long long bytes = p.snapshot(interactive, ref);  // warm: first layout and style
    for (auto _ : state) {
        bytes = p.snapshot(interactive, ref);
        if (bytes < 0) {
            state.SkipWithError("the snapshot failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void runFind(benchmark::State& state, JSONValue args) {
    if (!display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Page p;
    if (!p.open("long.html")) {
        state.SkipWithError("the page did not load");
        return;
    }
    long long bytes = p.find(args);
    for (auto _ : state) {
        bytes = p.find(args);
        if (bytes < 0) {
            state.SkipWithError("find failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// How a step is judged: as the agent's are (where it lands, that it holds still, that it is
// enabled, and in a frame the pages around it), or by nothing but the one aim the step itself
// takes, what the check adds to.
enum class Check { pictured, baseline };
// One step straight to the page's script with nothing of the check but its one aim.
bool uncheckedAct(Page& p, JSONValue step) {
    std::optional<PageAgentBridge::Result> result;
    JSONValue args = JSONValue::object({{"actions", JSONValue(JSONValue::Array{std::move(step)})}});
    args.set("look", JSONValue("once"));
    TaskHandle handle = spawn(p.bridge->call("act", std::move(args), std::chrono::seconds(30)),
                              [&](PageAgentBridge::Result r) { result = std::move(r); });
    iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(60));
    return result && *result && (*result)->value["results"][0]["ok"].boolValue() == std::optional<bool>(true);
}
// The same call checked as the agent's steps are, but for
// the bridge's wait after a click for a navigation the page may start late (which is no part of
// the check, and which the call above does not wait for either).
bool checkedAct(Page& p, JSONValue step) {
    std::optional<PageAgentBridge::Result> result;
    const std::string token = PagePaintCheck::open(p.view);
    JSONValue args = JSONValue::object({{"actions", JSONValue(JSONValue::Array{std::move(step)})}, {"paint", JSONValue(token)}});
    TaskHandle handle = spawn(p.bridge->call("act", std::move(args), std::chrono::seconds(30)),
                              [&](PageAgentBridge::Result r) { result = std::move(r); });
    iterateUntil([&] { return result.has_value(); }, std::chrono::seconds(60));
    PagePaintCheck::close(token);
    return result && *result && (*result)->value["results"][0]["ok"].boolValue() == std::optional<bool>(true);
}

// `checked`: as the agent's steps are, with what the user sees of the target pictured; else not at all.
void runHover(benchmark::State& state, const char* name, bool checked = true) {
    if (!display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    ActPage p;
    if (!p.open("news.html") || !p.addFrame()) {
        state.SkipWithError("the page did not load");
        return;
    }
    const std::string ref = p.refNamed(name);
    auto once = [&] { return checked ? p.hover(ref) : uncheckedAct(p, JSONValue::object({{"type", "hover"}, {"ref", ref}})); };
    if (ref.empty() || !once()) {
        state.SkipWithError("the step failed");
        return;
    }
    for (auto _ : state) {
        if (!once()) {
            state.SkipWithError("the step failed");
            return;
        }
    }
}

void BM_LongListInteractive(benchmark::State& s) { run(s, "long.html", true, ""); }
void BM_LongListFull(benchmark::State& s) { run(s, "long.html", false, ""); }
// The whole table by its ref: every one of the 10,000 rows.
void BM_LongListWholeTable(benchmark::State& s) { run(s, "long.html", false, "e2"); }
void BM_NewsPageInteractive(benchmark::State& s) { run(s, "news.html", true, ""); }
void BM_NewsPageFull(benchmark::State& s) { run(s, "news.html", false, ""); }
// A documentation page: its items are terms that are links, each with a definition.
void BM_LinkedTermsInteractive(benchmark::State& s) { run(s, "docs.html", true, ""); }
void BM_LinkedTermsFull(benchmark::State& s) { run(s, "docs.html", false, ""); }
// A documentation page themed as sites do: thousands of rules, some drawing in ::before and
// ::after boxes, which the names of its controls must take in.
void BM_StyledDocsInteractive(benchmark::State& s) { run(s, "styled-docs.html", true, ""); }
void BM_StyledDocsFull(benchmark::State& s) { run(s, "styled-docs.html", false, ""); }
// Every one of the 10,000 buttons matches; the first 60 are listed.
void BM_LongListFindButtons(benchmark::State& s) { runFind(s, JSONValue::object({{"role", "button"}})); }
void BM_LongListFindText(benchmark::State& s) { runFind(s, JSONValue::object({{"text", "Item number 9876"}})); }


// One step on the element of `page` that `find` names, judged as `check` says: each iteration must
// succeed. `whole`: the agent's whole step, through the bridge, with its wait
// after a click for a late navigation.
void runStep(benchmark::State& state, const char* page, const char* type, const char* name, Check check, bool whole = false) {
    if (!display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    ActPage p;
    if (!p.open(page)) {
        state.SkipWithError("the page did not load");
        return;
    }
    const std::string ref = p.refNamed(name);
    auto step = [&] {
        JSONValue s = JSONValue::object({{"type", type}, {"ref", ref}});
        if (std::string(type) == "fill") s.set("text", JSONValue("item 42"));
        return s;
    };
    auto once = [&] { return whole ? p.act(step()) : check == Check::pictured ? checkedAct(p, step()) : uncheckedAct(p, step()); };
    if (ref.empty() || !once()) {
        state.SkipWithError("the step failed");
        return;
    }
    for (auto _ : state) {
        if (!once()) {
            state.SkipWithError("the step failed");
            return;
        }
    }
}
void BM_CheckedClickOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "click", "Add 12", Check::pictured); }
// The agent's click there as a whole: the check, then the bridge's wait for a late navigation.
void BM_AgentClickOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "click", "Add 12", Check::pictured, true); }
void BM_CheckedFillOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "fill", "Filter items", Check::pictured); }
// A fill of a field on an ordinary sign-up form, named by the label beside it.
void BM_CheckedFillOnForm(benchmark::State& s) { runStep(s, "form.html", "fill", "Email address", Check::pictured); }
// A long manual: a fill of the search field in its header, named by the label beside it, and a
// click on the copy button of its first listing, beside a contents sidebar of every section and
// some 240 sections of headings, paragraphs, highlighted listings and tables.
void BM_CheckedFillOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "fill", "Search the manual", Check::pictured); }
void BM_CheckedClickOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "click", "Copy example", Check::pictured); }
// A hover waits for no navigation after it, as a checked click does for a while: what the check
// costs beside the long list, on its own.
void BM_CheckedHoverOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "hover", "Add 12", Check::pictured); }
// The same steps with nothing of the check but their one aim: the honest baseline of each.
void BM_BaselineClickOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "click", "Add 12", Check::baseline); }
void BM_BaselineHoverOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "hover", "Add 12", Check::baseline); }
void BM_BaselineFillOnLongList(benchmark::State& s) { runStep(s, "long-form.html", "fill", "Filter items", Check::baseline); }
void BM_BaselineFillOnForm(benchmark::State& s) { runStep(s, "form.html", "fill", "Email address", Check::baseline); }
void BM_BaselineFillOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "fill", "Search the manual", Check::baseline); }
void BM_BaselineClickOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "click", "Copy example", Check::baseline); }
// A hover on the manual's copy button, checked, and with its one aim.
void BM_CheckedHoverOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "hover", "Copy example", Check::pictured); }
void BM_BaselineHoverOnDocumentation(benchmark::State& s) { runStep(s, "manual.html", "hover", "Copy example", Check::baseline); }

// A big news page: a step on its search button, and one on a button of a frame at its end.
void BM_ActInMainFrame(benchmark::State& s) { runHover(s, "Search"); }
void BM_ActInFrame(benchmark::State& s) { runHover(s, "Send"); }
// The same step in the main frame with its one aim alone: what the check adds to.
void BM_UncheckedActInMainFrame(benchmark::State& s) { runHover(s, "Search", false); }

BENCHMARK(BM_LongListInteractive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LongListFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LongListWholeTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NewsPageInteractive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NewsPageFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LinkedTermsInteractive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_LinkedTermsFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_StyledDocsInteractive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StyledDocsFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LongListFindButtons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LongListFindText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ActInMainFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ActInFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_UncheckedActInMainFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CheckedClickOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AgentClickOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CheckedFillOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CheckedFillOnForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CheckedFillOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CheckedClickOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CheckedHoverOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BaselineClickOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BaselineHoverOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BaselineFillOnLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BaselineFillOnForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_BaselineFillOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BaselineClickOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CheckedHoverOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BaselineHoverOnDocumentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// What one change of the view's user style sheets costs the 10,000-row page: the sheet is added,
// the page asked (in its own world) for one computed style, which works out the styles of the
// page with it, and then for a box's height, which lays it out; the view's picture of it; then the
// sheet goes and the same is asked again. The page's own times come as counters, apart from
// the machine's other work between the calls.
// One picture of the view as the check takes it, start to finish, in milliseconds.
double pictured(WebKitWebView* view) {
    struct Out {
        WebKitWebView* view;
        bool done = false;
    } out{view};
    const auto start = std::chrono::steady_clock::now();
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* o = static_cast<Out*>(data);
            if (GdkTexture* texture = webkit_web_view_get_snapshot_finish(o->view, result, nullptr)) g_object_unref(texture);
            o->done = true;
        },
        &out);
    iterateUntil([&] { return out.done; }, std::chrono::seconds(60));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
// Milliseconds to work out the page's styles, then to lay it out.
std::pair<double, double> restyled(WebKitWebView* view) {
    const auto timed = [&](const char* read) {
        return bench::numberIn(view, std::string("(() => { const t0 = performance.now(); void ") + read + "; return performance.now() - t0; })()")
            .value_or(-1);
    };
    const double style = timed("getComputedStyle(document.documentElement).opacity");
    return {style, timed("document.body.offsetHeight")};
}
void runSheet(benchmark::State& state, const std::string& css) {
    if (!display()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Page p;
    if (!p.open("long-form.html")) {
        state.SkipWithError("the page did not load");
        return;
    }
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(p.view);
    restyled(p.view);
    pictured(p.view);
    double style = 0, layout = 0, picture = 0, back = 0, backLayout = 0, rounds = 0;
    for (auto _ : state) {
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(manager, sheet);
        auto [s, l] = restyled(p.view);
        picture += pictured(p.view);
        webkit_user_content_manager_remove_style_sheet(manager, sheet);
        webkit_user_style_sheet_unref(sheet);
        auto [bs, bl] = restyled(p.view);
        pictured(p.view);
        if (s < 0 || bs < 0) {
            state.SkipWithError("the page did not say how long it took");
            return;
        }
        style += s, layout += l, back += bs, backLayout += bl, rounds++;
    }
    state.counters["style_ms"] = style / rounds;
    state.counters["layout_ms"] = layout / rounds;
    state.counters["picture_ms"] = picture / rounds;
    state.counters["back_style_ms"] = back / rounds;
    state.counters["back_layout_ms"] = backLayout / rounds;
}
using PagePaintCheck::Kept;
using PagePaintCheck::Stage;
// The filter field above the table, with its label, and the 12th row's button, as the agent's
// script gives them: the button's way goes through the 10,000 rows.
std::vector<Kept> filterField() {
    return {Kept{{2, 2, 2}, {"body", "p", "input"}}, Kept{{2, 2, 1}, {"body", "p", "label"}}};
}
std::vector<Kept> rowButton() {
    return {Kept{{2, 3, 2, 12, 4, 1}, {"body", "table", "tbody", "tr", "td", "button"}}};
}
// A sheet with nothing in it, and one rule that matches nothing: what any change costs.
void BM_SheetChangeEmpty(benchmark::State& s) { runSheet(s, "/* nothing */"); }
void BM_SheetChangeOneRule(benchmark::State& s) { runSheet(s, ".nothing-has-this { color: red }"); }
void BM_SheetChangeFieldBare(benchmark::State& s) { runSheet(s, PagePaintCheck::isolationSheetKeeping({filterField().front()}, Stage::bare)); }
void BM_SheetChangeFieldAlone(benchmark::State& s) { runSheet(s, PagePaintCheck::isolationSheetKeeping(filterField(), Stage::alone)); }
void BM_SheetChangeRowBare(benchmark::State& s) { runSheet(s, PagePaintCheck::isolationSheetKeeping(rowButton(), Stage::bare)); }
void BM_SheetChangeRowAlone(benchmark::State& s) { runSheet(s, PagePaintCheck::isolationSheetKeeping(rowButton(), Stage::alone)); }
BENCHMARK(BM_SheetChangeEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SheetChangeOneRule)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SheetChangeFieldBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SheetChangeFieldAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SheetChangeRowBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SheetChangeRowAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
