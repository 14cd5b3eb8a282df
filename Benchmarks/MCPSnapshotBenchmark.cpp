// The snapshot tool called through the real MCP endpoint by the official SDK client, as an
// outside agent calls it, beside Playwright's MCP server driving headless Chromium on the same
// pages from the same loopback server: a small form page and a documentation page of linked
// terms, both idle. Each pair is named <case>/Morvane and <case>/PlaywrightMCP. The time is the
// client's own, from its call to the parsed result. Needs a display (xvfb-run with a session
// bus) and npm, which installs the SDK and Playwright's server into the build folder; the
// Playwright cases also need `chromium` on PATH (Playwright never downloads its own here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <gtk/gtk.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPHTTPListener.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
const std::filesystem::path fixtures = MORVANE_FIXTURES_DIR;
const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
const char* const sdkPackage = "@modelcontextprotocol/sdk@1";
const char* const playwrightPackage = "@playwright/mcp@0.0.86";

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class T>
std::optional<T> await(Task<T> task, std::chrono::seconds limit) {
    std::optional<T> out;
    TaskHandle handle = spawn(std::move(task), [&](T value) { out = std::move(value); });
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!out && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    return out;
}

// Installs an npm package into the peers folder; npm's own last words when it fails.
std::optional<std::string> install(const std::string& package) {
    ChildProcessSpec spec({(fixtures / "../../scripts/npm-peers").string(), peers.string(), package});
    auto errors = std::make_shared<std::string>();
    spec.onStderrLine = [errors](std::string_view line) { *errors += std::string(line) + "\n"; };
    spec.onStdoutLine = [](std::string_view) {};
    auto started = ChildProcess::start(std::move(spec));
    if (!started) return package + " could not be installed: " + started.error().message;
    auto status = await((*started)->wait(), 300s);
    if (!status || !*status || !(*status)->succeeded()) {
        while (!errors->empty() && errors->back() == '\n') errors->pop_back();
        return package + " could not be installed: " + *errors;
    }
    return std::nullopt;
}

// One SDK client process (sdk-timer.mjs) talking to one MCP server, a call for each line.
struct Timer {
    std::unique_ptr<ChildProcess> process;
    std::shared_ptr<std::string> errors = std::make_shared<std::string>();
    std::string problem;  // why it cannot be used; empty when it can

    Timer() = default;
    Timer(std::vector<std::string> arguments, const std::filesystem::path& folder) {
        arguments.insert(arguments.begin(), {"node", (peers / "sdk-timer.mjs").string()});
        ChildProcessSpec spec(std::move(arguments));
        spec.workingFolder = folder.string();
        // The server's own complaints, kept for the skip message.
        spec.onStderrLine = [errors = errors](std::string_view line) {
            if (errors->size() < 4000) *errors += std::string(line) + "\n";
        };
        auto started = ChildProcess::start(std::move(spec));
        if (!started) {
            problem = "node did not start: " + started.error().message;
            return;
        }
        process = std::move(*started);
        auto ready = line();
        if (!ready || ready->find("ready") == std::string::npos) problem = "the SDK client did not connect: " + *errors;
    }
    Timer(Timer&&) = default;
    Timer& operator=(Timer&&) = default;
    ~Timer() { close(); }
    // Its input closed, the client closes its transport, which ends a server it started (and
    // Playwright's server its browser) before the process is reaped.
    void close() {
        if (!process) return;
        process->closeStandardInput();
        await(process->wait(), 30s);
        process.reset();
    }

    std::optional<std::string> line() {
        auto read = await(process->readLine(ChildProcess::Stream::standardOutput), 120s);
        if (!read || !*read || !**read) return std::nullopt;
        return ***read;
    }
    struct Answer {
        double ms;
        double bytes;
    };
    // One call ("ping" for the protocol's ping); nothing when it failed.
    std::optional<Answer> call(const std::string& tool, const std::string& arguments = "{}") {
        if (!await(process->write(tool + " " + arguments + "\n"), 10s)) return std::nullopt;
        auto answer = line();
        if (!answer) return std::nullopt;
        auto parsed = JSONValue::parse(*answer);
        if (!parsed || (*parsed)["isError"].boolValue() != std::optional<bool>(false)) return std::nullopt;
        auto ms = (*parsed)["ms"].numberValue();
        if (!ms) return std::nullopt;
        return Answer{*ms, (*parsed)["bytes"].numberValue().value_or(0)};
    }
};

// The browser, its endpoint, Playwright's server, a loopback site and the two SDK clients, kept
// for the whole run.
struct Rig {
    std::unique_ptr<LoopbackServer> site;
    std::filesystem::path folder;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacToolExecutor> executor;
    std::shared_ptr<MCPHTTPListener> listener;
    Timer morvane;
    Timer playwright;

    Rig() {
        char pattern[] = "/tmp/morvane-mcp-bench-XXXXXX";
        folder = g_mkdtemp(pattern);
        if (!gtk_init_check()) {
            morvane.problem = playwright.problem = "no display: run under xvfb-run";
            return;
        }
        if (auto problem = install(sdkPackage)) {
            morvane.problem = playwright.problem = *problem;
            return;
        }
        std::filesystem::copy_file(fixtures / "mcp/sdk-timer.mjs", peers / "sdk-timer.mjs",
                                   std::filesystem::copy_options::overwrite_existing);
        site = std::move(*LoopbackServer::start());
        site->handle("/", [](const LoopbackRequest& request, LoopbackResponder responder) {
            const std::string name = request.path.substr(1);
            if (name != "form.html" && name != "docs.html" && name != "empty.html") return responder.send(404, "", "text/plain");
            responder.send(200, slurp(fixtures / (name == "form.html" ? "tools" : "bridge") / name), "text/html");
        });
        MacToolExecutor::installPageAgent();
        browser = MacBrowser::create(folder / "morvane");
        executor = std::make_shared<MacToolExecutor>(browser, UUID::random());
        auto server = std::make_shared<MCPToolServer>(executor, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s);
        listener = std::move(*MCPHTTPListener::create(server, MCPHTTPListener::makeToken()));
        const std::string url = *listener->start();
        morvane = Timer({url, listener->token()}, folder);
        startPlaywright();
    }
    ~Rig() {
        playwright.close();
        morvane.close();
        listener.reset();
        executor.reset();
        browser.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    void startPlaywright() {
        gchar* found = g_find_program_in_path("chromium");
        if (!found) {
            playwright.problem = "chromium is not on PATH (scripts/install-deps installs it)";
            return;
        }
        const std::string chromium = found;
        g_free(found);
        if (auto problem = install(playwrightPackage)) {
            playwright.problem = *problem;
            return;
        }
        // Chromium's own calls home are refused by a closed network, so they are turned off; a
        // new empty profile is kept in memory, its passwords out of the session's keyring.
        const std::filesystem::path config = folder / "playwright.json";
        std::ofstream(config) << R"({"browser":{"launchOptions":{"args":["--disable-gpu","--disable-quic","--password-store=basic",)"
                                 R"("--disable-background-networking","--disable-component-update","--disable-sync",)"
                                 R"("--no-first-run"]}}})";
        const std::filesystem::path output = folder / "playwright-output";
        std::vector<std::string> arguments{"--stdio", "node", (peers / "node_modules/@playwright/mcp/cli.js").string(),
                                           "--headless", "--isolated", "--executable-path", chromium,
                                           "--config", config.string(), "--output-dir", output.string()};
        // Chromium will not start as root with its sandbox.
        if (geteuid() == 0) arguments.push_back("--no-sandbox");
        playwright = Timer(std::move(arguments), folder);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

enum class Peer { morvane, playwright };

// The peer's client, or nothing with the state skipped.
Timer* timerFor(benchmark::State& state, Peer peer) {
    Rig& r = rig();
    Timer& timer = peer == Peer::morvane ? r.morvane : r.playwright;
    if (!timer.problem.empty()) {
        state.SkipWithError(timer.problem.c_str());
        return nullptr;
    }
    return &timer;
}

// Times `tool` over the state's iterations; its answer's size as a counter.
void timeCalls(benchmark::State& state, Timer& timer, const std::string& tool, const std::string& arguments) {
    double bytes = 0;
    for (auto _ : state) {
        auto answer = timer.call(tool, arguments);
        if (!answer) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        bytes = answer->bytes;
        state.SetIterationTime(answer->ms / 1000);
    }
    state.counters["chars"] = bytes;
}

struct SnapshotCall {
    std::string tool;
    std::string arguments;
};

// Opens the page in the peer and takes one warm snapshot (the page's first layout and the watch on
// it); the call to time then. Our snapshot tool has the interactive and the full outline,
// Playwright's one kind.
std::optional<SnapshotCall> openPage(benchmark::State& state, Timer& timer, Peer peer, const char* page, bool interactive) {
    const std::string url = rig().site->url(std::string("/") + page);
    const bool ours = peer == Peer::morvane;
    if (!timer.call(ours ? "navigate" : "browser_navigate", R"({"url":")" + url + R"("})")) {
        state.SkipWithError("navigate failed");
        return std::nullopt;
    }
    SnapshotCall call{ours ? "snapshot" : "browser_snapshot",
                      ours ? std::string(R"({"full":true,"interactive":)") + (interactive ? "true" : "false") + "}" : "{}"};
    timer.call(call.tool, call.arguments);
    return call;
}

void snapshotOf(benchmark::State& state, Peer peer, const char* page, bool interactive) {
    Timer* timer = timerFor(state, peer);
    if (!timer) return;
    if (auto call = openPage(state, *timer, peer, page, interactive)) timeCalls(state, *timer, call->tool, call->arguments);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// What our side of a ratio calls: the interactive snapshot, or, for what a call costs with no
// page behind it, the protocol's ping or the list of open tabs.
enum class OurCall { snapshot, ping, tabs };

// One of our calls and Playwright's interactive snapshot of `page`, call for call, so that both
// see the same moment of a shared machine (ours then runs after the idle wait that Playwright's
// call is to it). Our snapshot reads `ourPage`. The time is ours; `ratio` is our median over
// Playwright's.
void ratioTo(benchmark::State& state, const char* ourPage, const char* page, OurCall what) {
    Timer* ours = timerFor(state, Peer::morvane);
    Timer* theirs = ours ? timerFor(state, Peer::playwright) : nullptr;
    if (!theirs) return;
    auto ourCall = openPage(state, *ours, Peer::morvane, ourPage, true);
    auto theirCall = ourCall ? openPage(state, *theirs, Peer::playwright, page, true) : std::nullopt;
    if (!theirCall) return;
    if (what == OurCall::ping) *ourCall = SnapshotCall{"ping", "{}"};
    if (what == OurCall::tabs) *ourCall = SnapshotCall{"tabs", R"({"action":"list"})"};
    std::vector<double> ourTimes, theirTimes;
    for (auto _ : state) {
        auto a = ours->call(ourCall->tool, ourCall->arguments);
        auto b = theirs->call(theirCall->tool, theirCall->arguments);
        if (!a || !b) {
            state.SkipWithError("a call failed");
            return;
        }
        ourTimes.push_back(a->ms);
        theirTimes.push_back(b->ms);
        state.SetIterationTime(a->ms / 1000);
    }
    state.counters["playwright_ms"] = median(theirTimes);
    state.counters["ratio"] = median(ourTimes) / median(theirTimes);
}
void snapshotRatio(benchmark::State& state, const char* page) { ratioTo(state, page, page, OurCall::snapshot); }

// What the endpoint and the client cost with nothing behind them: the protocol's ping, and the
// cheapest tool, a list of the open tabs.
void ping(benchmark::State& state, Peer peer) {
    if (Timer* timer = timerFor(state, peer)) timeCalls(state, *timer, "ping", "{}");
}
void tabsList(benchmark::State& state, Peer peer) {
    if (Timer* timer = timerFor(state, peer))
        timeCalls(state, *timer, peer == Peer::morvane ? "tabs" : "browser_tabs", R"({"action":"list"})");
}

#define MORVANE_MCP_BENCH(func, name, ...)                                                                   \
    BENCHMARK_CAPTURE(func, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30)

MORVANE_MCP_BENCH(ping, Morvane, Peer::morvane);
MORVANE_MCP_BENCH(ping, PlaywrightMCP, Peer::playwright);
MORVANE_MCP_BENCH(tabsList, Morvane, Peer::morvane);
MORVANE_MCP_BENCH(tabsList, PlaywrightMCP, Peer::playwright);
MORVANE_MCP_BENCH(snapshotOf, IdleForm/Morvane, Peer::morvane, "form.html", true);
MORVANE_MCP_BENCH(snapshotOf, IdleForm/PlaywrightMCP, Peer::playwright, "form.html", true);
MORVANE_MCP_BENCH(snapshotOf, IdleFormFull/Morvane, Peer::morvane, "form.html", false);
MORVANE_MCP_BENCH(snapshotOf, LinkedTerms/Morvane, Peer::morvane, "docs.html", true);
MORVANE_MCP_BENCH(snapshotOf, LinkedTerms/PlaywrightMCP, Peer::playwright, "docs.html", true);
MORVANE_MCP_BENCH(snapshotOf, LinkedTermsFull/Morvane, Peer::morvane, "docs.html", false);
MORVANE_MCP_BENCH(snapshotRatio, IdleForm, "form.html");
MORVANE_MCP_BENCH(snapshotRatio, LinkedTerms, "docs.html");
// The part of the linked-terms ratio that no page walk adds: the client and the endpoint alone,
// and a snapshot of an empty page (the bridge's round trip into the web process).
MORVANE_MCP_BENCH(ratioTo, LinkedTerms/OurPing, "docs.html", "docs.html", OurCall::ping);
MORVANE_MCP_BENCH(ratioTo, LinkedTerms/OurTabsList, "docs.html", "docs.html", OurCall::tabs);
MORVANE_MCP_BENCH(ratioTo, LinkedTerms/OurEmptyPageSnapshot, "empty.html", "docs.html", OurCall::snapshot);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
