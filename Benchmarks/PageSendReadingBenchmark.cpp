// What the web process's send reading costs on a form of 100,000 fields, through the real
// extension and a real web view: the card's reading of the page's forms as they stand, and the
// view's question whether a form's post is what a card showed, which reads the entries the
// engine made; and what a held page's script sends cost while the gate asks which of its drawn
// forms hold a secret, and what reading their bodies costs. Needs a display (run it under xvfb-run with a session bus); without one it reports
// an error and measures nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "Benchmarks/WebViewPage.h"
#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Browser/PageSendReading.h"

namespace morvane {
namespace {

using bench::display;
using bench::iterateUntil;

// A payment form of `fields` hidden fields with 20-character names.
std::string formPage(long fields) {
    std::string page = "<!doctype html><meta charset=utf-8><title>Form</title><form id=big method=post action=/pay>";
    for (long i = 0; i < fields; i++) {
        const std::string n = std::to_string(i);
        page += "<input type=hidden name=field" + std::string(15 - n.size(), '0') + n + " value=" + n + ">";
    }
    return page + "<button>Pay</button></form>";
}

struct Page : bench::WebViewPage {
    bool open(long fields) {
        PageScriptCall::prepareContext(webkit_web_context_get_default());
        return WebViewPage::open(formPage(fields)) && bench::numberIn(view, "document.getElementById('big').elements.length").value_or(0) > 0;
    }
};

// The card's reading, start to finish.
void CardReading(benchmark::State& state) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open(state.range(0))) return state.SkipWithError("the page did not load");
    for (auto _ : state) {
        std::optional<PageSendReading::Reading> read;
        const auto started = std::chrono::steady_clock::now();
        TaskHandle handle = spawn(PageSendReading::read(page.view), [&](PageSendReading::Reading r) { read = std::move(r); });
        iterateUntil([&] { return read.has_value(); }, std::chrono::seconds(120));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!read || !read->reached || read->lines.empty()) return state.SkipWithError("the page did not answer");
    }
}
BENCHMARK(CardReading)->RangeMultiplier(10)->Range(1000, 100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The view's question about a form post, after the page made the form's entries.
void FormCheck(benchmark::State& state) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    Page page;
    if (!page.open(state.range(0))) return state.SkipWithError("the page did not load");
    const std::string address = page.server->url("/pay");
    for (auto _ : state) {
        bench::numberIn(page.view, "new FormData(big); 0");
        GVariant* answer = nullptr;
        bool done = false;
        struct Asked {
            WebKitWebView* view;
            GVariant** answer;
            bool* done;
        } asked{page.view, &answer, &done};
        const auto started = std::chrono::steady_clock::now();
        webkit_web_view_send_message_to_page(
            page.view, webkit_user_message_new(MORVANE_HOLD_FORM_CHECK, morvaneHoldFormCheckNew("POST", address.c_str(), FALSE)),
            nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                auto* a = static_cast<Asked*>(data);
                *a->answer = PageSendReading::replyParameters(a->view, result);
                *a->done = true;
            },
            &asked);
        iterateUntil([&] { return done; }, std::chrono::seconds(120));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!answer) return state.SkipWithError("the page did not answer");
        g_variant_unref(answer);
    }
}
BENCHMARK(FormCheck)->RangeMultiplier(10)->Range(1000, 100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A sign-in form with its password typed, among `forms` forms of the page, and a page that writes
// a line after each of its sends where `writes` is 1.
std::string formsPage(long forms) {
    std::string page = "<!doctype html><meta charset=utf-8><title>Forms</title>"
                       "<form method=post action=/signin><input name=user value=ada>"
                       "<input type=password name=pw value=hunter2><button>Sign in</button></form>";
    for (long i = 0; i < forms; i++)
        page += "<form method=post action=/f" + std::to_string(i) + "><input name=q value=" + std::to_string(i) +
                "><button>Go</button></form>";
    return page + "<div id=log></div>";
}

// Runs `sends` (a script that makes its sends, then titles the page "sent N" for its Nth run) on a
// page of `forms` forms the hold holds, timing each run start to finish.
void heldSends(benchmark::State& state, long forms, const std::string& sends) {
    if (!display()) return state.SkipWithError("no display: run under xvfb-run");
    bench::WebViewPage page;
    PageScriptCall::prepareContext(webkit_web_context_get_default());
    if (!page.open(formsPage(forms))) return state.SkipWithError("the page did not load");
    auto hold = std::make_unique<PageSendHold>(page.view, 0, std::vector<std::string>{"127.0.0.1"});
    bool on = false;
    TaskHandle starting = spawn(hold->begin(), [&] { on = true; });
    iterateUntil([&] { return on; }, std::chrono::seconds(30));
    int runs = 0;
    for (auto _ : state) {
        const std::string done = "sent " + std::to_string(++runs);
        const auto started = std::chrono::steady_clock::now();
        bench::numberIn(page.view, sends);
        iterateUntil([&] { return g_strcmp0(webkit_web_view_get_title(page.view), done.c_str()) == 0; }, std::chrono::seconds(120));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (g_strcmp0(webkit_web_view_get_title(page.view), done.c_str()) != 0) return state.SkipWithError("the sends did not end");
    }
    bool ended = false;
    TaskHandle ending = spawn(hold->end(), [&](PageSendHold::Held) { ended = true; });
    iterateUntil([&] { return ended; }, std::chrono::seconds(30));
}

// 200 script sends on a page the hold holds, each cancelled at the gate, start to finish.
void ScriptSendsOnAHeldPage(benchmark::State& state) {
    heldSends(state, state.range(0),
              "(async () => { for (let i = 0; i < 200; i++) {"
              " try { await fetch('/x', {method: 'POST', body: 'a'}); } catch (e) {}" +
                  std::string(state.range(1) ? " log.insertAdjacentHTML('beforeend', '<p>line ' + i + '</p>');" : "") +
                  " } document.title = 'sent ' + (++window.runs || (window.runs = 1)); })(); 0");
}
BENCHMARK(ScriptSendsOnAHeldPage)
    ->Args({16, 0})
    ->Args({400, 0})
    ->Args({16, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// 200 script sends of a JSON body of `fields` values (a GraphQL-like operation, its variables)
// on a held page, each body read as the page hands it to the engine and cancelled at the gate.
void ScriptBodiesOnAHeldPage(benchmark::State& state) {
    heldSends(state, 16,
              "(async () => { const variables = {};"
              " for (let i = 0; i < " + std::to_string(state.range(0)) + "; i++) variables['v' + i] = 'value ' + i;"
              " for (let i = 0; i < 200; i++) {"
              " try { await fetch('/graphql', {method: 'POST', headers: {'Content-Type': 'application/json'},"
              " body: JSON.stringify({operationName: 'Track', query: 'mutation Track { track }', variables})}); }"
              " catch (e) {} } document.title = 'sent ' + (++window.runs || (window.runs = 1)); })(); 0");
}
BENCHMARK(ScriptBodiesOnAHeldPage)->Arg(4)->Arg(50)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
