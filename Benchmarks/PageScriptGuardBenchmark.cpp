// The page-script guard on a real web view: what it costs every frame at document start (once in
// each of the guard's two worlds), what putting its wrappers in costs the first script of a page,
// and what the wrappers cost a script that writes the page. The times are measured inside the
// page; needs a display (run it under xvfb-run with a session bus).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageScriptRunner.h"
#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane {
namespace {

void iterateUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
}

// A bare view on a small page: the guard is put in by hand, in worlds of the benchmark's own.
struct Page {
    std::unique_ptr<LoopbackServer> server;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;

    bool open() {
        auto started = LoopbackServer::start();
        if (!started) return false;
        server = std::move(*started);
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
            std::string page = "<!doctype html><title>Rows</title><body><main>";
            for (int i = 0; i < 200; i++) page += "<p class=row>Row " + std::to_string(i) + " <a href=/" + std::to_string(i) + ">open</a></p>";
            responder.send(200, page + "</main>", "text/html");
        });
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        webkit_web_view_load_uri(view, server->url("/").c_str());
        iterateUntil([&] { return webkit_web_view_is_loading(view); }, std::chrono::seconds(2));
        iterateUntil([&] { return !webkit_web_view_is_loading(view); }, std::chrono::seconds(30));
        return !webkit_web_view_is_loading(view);
    }
    ~Page() {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        if (view) g_object_unref(view);
    }

    // Evaluates `script` in `world` and gives the number it ends with, or nothing.
    std::optional<double> number(const std::string& script, const std::string& world) {
        struct Out {
            WebKitWebView* view;
            std::optional<double> value;
            bool done = false;
        } out{view};
        webkit_web_view_evaluate_javascript(
            view, script.c_str(), -1, world.c_str(), nullptr, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                auto* o = static_cast<Out*>(data);
                JSCValue* v = webkit_web_view_evaluate_javascript_finish(o->view, result, nullptr);
                if (v && jsc_value_is_number(v)) o->value = jsc_value_to_double(v);
                if (v) g_object_unref(v);
                o->done = true;
            },
            &out);
        iterateUntil([&] { return out.done; }, std::chrono::seconds(30));
        return out.value;
    }
};

bool display() {
    static bool ok = gtk_init_check();
    return ok;
}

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
