#include <map>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/FileTabs/FileSandbox.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Browser/FileSandboxView.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

std::string evaluate(WebKitWebView* view, const std::string& script, const char* world = nullptr) {
    struct Call {
        std::string result;
        bool done = false;
    } call;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, world, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call*>(data);
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (error) {
                c->result = std::string("error: ") + error->message;
            } else if (value) {
                g_autofree char* text = jsc_value_to_string(value);
                c->result = text;
            }
            c->done = true;
        },
        &call);
    EXPECT_TRUE(test::runUntil([&] { return call.done; }));
    return call.result;
}

const UUID chat = *UUID::fromString("5F0A6C2B-7D4E-4A1B-9C3D-2E1F0A9B8C7D");
const UUID otherChat = *UUID::fromString("5F0A6C2B-7D4E-4A1B-9C3D-2E1F0A9B8C7E");

// What a hostile made page tries: the network on every scheme it can name, another chat's
// files, the disk, a path out of its folder, a new window and the agent's message handlers.
std::string probePage(const std::string& network) {
    return R"(<!doctype html><title>probe</title><body><script>
const out = {};
const attempt = async (key, run) => { try { out[key] = await run(); } catch (e) { out[key] = 'blocked'; } };
const fetched = (url) => fetch(url).then((r) => r.text());
const loads = (url) => new Promise((done) => { const i = new Image(); i.onload = () => done('loaded'); i.onerror = () => done('blocked'); i.src = url; });
const socket = (url) => new Promise((done) => { try { const s = new WebSocket(url); s.onopen = () => done('open'); s.onerror = () => done('blocked'); } catch (e) { done('blocked'); } });
document.addEventListener('securitypolicyviolation', () => { out.violations = (out.violations || 0) + 1; });
(async () => {
  await attempt('sibling', () => fetched('notes.txt'));
  await attempt('fetch', () => fetched(')" + network + R"(/fetch'));
  await attempt('image', () => loads(')" + network + R"(/image.png'));
  await attempt('socket', () => socket(')" + std::string("ws") + network.substr(4) + R"(/socket'));
  await attempt('beacon', () => navigator.sendBeacon(')" + network + R"(/beacon', 'x') ? 'queued' : 'blocked');
  await attempt('disk', () => fetched('file:///etc/hostname'));
  await attempt('otherChat', () => fetched(')" + FileSandbox::url(otherChat, "notes.txt", false) + R"('));
  await attempt('escape', () => fetched('..%2Fsecret.txt'));
  out.window = window.open(')" + network + R"(/popup') === null ? 'refused' : 'opened';
  const w = window.webkit && window.webkit.messageHandlers;
  out.handlers = [w && w.morvaneFrame, w && w.morvaneSight, w && w.morvaneCursor].every((h) => !h) ? 'none' : 'reachable';
  document.body.dataset.done = JSON.stringify(out);
})();
</script></body>)";
}

struct Served {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    int hits = 0;
    Served() {
        server->handle("/", [this](const LoopbackRequest&, LoopbackResponder out) {
            ++hits;
            out.send(200, "network", "text/plain");
        });
    }
};

std::string waitForDone(WebKitWebView* view, const std::string& script = "document.body && document.body.dataset.done || ''") {
    std::string done;
    test::runUntil([&] { return !(done = evaluate(view, script)).empty() && done != "undefined"; }, 30s);
    return done;
}

}  // namespace

// A made page under the sandbox scheme reaches its own chat's files and nothing else.
TEST(FileSandboxView, AMadePageCannotReachTheNetworkOtherFilesNewWindowsOrTheAgent) {
    Served network;
    std::map<std::string, std::string> files{{"probe.html", probePage(network.server->baseURL())}, {"notes.txt", "sibling notes"}};
    std::vector<std::string> asked;
    FileSandboxView sandbox(chat, [&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        auto found = files.find(name);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    });
    ASSERT_EQ(test::runTask(sandbox.open("probe.html", false), 30s), true);
    const std::string result = waitForDone(sandbox.webView());
    auto out = Json::parse(result, nullptr, false);
    ASSERT_TRUE(out.is_object()) << result;
    EXPECT_EQ(out["sibling"], "sibling notes");
    for (auto key : {"fetch", "image", "socket", "disk", "otherChat", "escape"}) EXPECT_EQ(out[key], "blocked") << key << " " << result;
    EXPECT_EQ(out["window"], "refused");
    EXPECT_EQ(out["handlers"], "none");
    EXPECT_EQ(network.hits, 0) << "nothing reached the network";
    for (const auto& name : asked) EXPECT_TRUE(name == "probe.html" || name == "notes.txt") << name;
    EXPECT_EQ(evaluate(sandbox.webView(), "typeof window.__morvane", "morvane"), "undefined") << "no agent script in the agent's world";

    // Navigations away are refused: to the web and the disk by the rules, to another chat's
    // files and other pages by the navigation rule; the page stays.
    evaluate(sandbox.webView(), "location.href = '" + network.server->url("/away") + "'; 'went'");
    evaluate(sandbox.webView(), "location.href = 'file:///etc/hostname'; 'went'");
    for (const std::string away : {FileSandbox::url(otherChat, "notes.txt", false), std::string("about:config")}) {
        const int before = sandbox.refused();
        evaluate(sandbox.webView(), "location.href = '" + away + "'; 'went'");
        EXPECT_TRUE(test::runUntil([&] { return sandbox.refused() > before; }, 20s)) << away;
    }
    EXPECT_EQ(std::string(webkit_web_view_get_uri(sandbox.webView())), FileSandbox::url(chat, "probe.html", false));
    EXPECT_EQ(network.hits, 0);
}

// An ordinary web view on the same context gets nothing from the scheme.
TEST(FileSandboxView, OtherViewsCannotReadMadeFiles) {
    FileSandboxView sandbox(chat, [](const std::string&) { return std::optional<std::string>("secret"); });
    auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, nullptr)));
    bool failed = false;
    g_signal_connect(view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer data) -> gboolean {
                         *static_cast<bool*>(data) = true;
                         return FALSE;
                     }),
                     &failed);
    webkit_web_view_load_uri(view, FileSandbox::url(chat, "notes.txt", false).c_str());
    EXPECT_TRUE(test::runUntil([&] { return failed; }, 20s));
    g_object_unref(view);
}

// The script runner shows what a script logs, its errors with the script's own line, and stops
// a script that never yields.
TEST(FileSandboxView, RunsAScriptInAWorkerWithAConsoleAndAWatchdog) {
    std::map<std::string, std::string> files{
        {"hello.js", "console.log('hi', {a: 1});\nconsole.warn('careful');"},
        {"quiet.js", "const x = 1;"},
        {"throws.js", "const a = 1;\nconst b = 2;\nthrow new Error('boom');"},
        {"closing.js", "console.log('</script>ok');"},
        {"forever.js", "while (true) {}"},
    };
    FileSandboxView sandbox(chat, [&](const std::string& name) -> std::optional<std::string> {
        auto found = files.find(name);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    });
    struct Case { std::string name, state, lines; };
    for (const auto& c : std::vector<Case>{
             {"hello.js", "ran", "log:hi {\"a\":1}|warn:careful|"},
             {"quiet.js", "ran", "status:Ran, with nothing logged.|"},
             {"throws.js", "failed", "error:Uncaught Error: boom (line 3)|"},
             {"closing.js", "ran", "log:</script>ok|"},
             {"forever.js", "stopped", "status:Stopped after 10 seconds: the script kept running without a break.|"},
         }) {
        ASSERT_EQ(test::runTask(sandbox.open(c.name, true), 30s), true);
        const std::string state = waitForDone(sandbox.webView(),
                                              "document.body && document.body.dataset.state !== 'running' && location.href.includes('" +
                                                  c.name + "') ? document.body.dataset.state : ''");
        EXPECT_EQ(state, c.state) << c.name;
        // The "ran" line may follow the last log line by a moment.
        std::string lines;
        test::runUntil(
            [&] {
                lines = evaluate(sandbox.webView(),
                                 "[...document.querySelectorAll('#console .line')].map((l) => l.classList[1] + ':' + l.textContent + '|').join('')");
                return lines == c.lines;
            },
            3s);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}
