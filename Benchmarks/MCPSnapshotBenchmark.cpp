// The snapshot tool called through the real MCP endpoint by the official SDK client, as an
// outside agent calls it: on a small form page and on a documentation page of linked terms, both
// idle, in the interactive and the full outline. The time is the client's own, from its call to
// the parsed result. Needs a display (xvfb-run with a session bus) and npm, which installs the
// SDK into the build folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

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

// The browser, its endpoint, a loopback site and the SDK client, kept for the whole run.
struct Rig {
    std::unique_ptr<LoopbackServer> site;
    std::filesystem::path folder;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacToolExecutor> executor;
    std::shared_ptr<MCPHTTPListener> listener;
    std::unique_ptr<ChildProcess> client;
    std::string problem;

    Rig() {
        if (!gtk_init_check()) {
            problem = "no display: run under xvfb-run";
            return;
        }
        auto installed = ChildProcess::start(ChildProcessSpec({(fixtures / "../../scripts/npm-peers").string(), peers.string(),
                                                                "@modelcontextprotocol/sdk@1"}));
        auto status = installed ? await((*installed)->wait(), 300s) : std::nullopt;
        if (!status || !*status || !(*status)->succeeded()) {
            problem = "the MCP client from npm (@modelcontextprotocol/sdk) could not be installed";
            return;
        }
        std::filesystem::copy_file(fixtures / "mcp/sdk-timer.mjs", peers / "sdk-timer.mjs",
                                   std::filesystem::copy_options::overwrite_existing);
        site = std::move(*LoopbackServer::start());
        site->handle("/", [](const LoopbackRequest& request, LoopbackResponder responder) {
            const std::string name = request.path.substr(1);
            responder.send(200, slurp(fixtures / (name == "form.html" ? "tools" : "bridge") / name), "text/html");
        });
        char pattern[] = "/tmp/morvane-mcp-bench-XXXXXX";
        folder = g_mkdtemp(pattern);
        MacToolExecutor::installPageAgent();
        browser = MacBrowser::create(folder);
        executor = std::make_shared<MacToolExecutor>(browser, UUID::random());
        auto server = std::make_shared<MCPToolServer>(executor, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s);
        listener = std::move(*MCPHTTPListener::create(server, MCPHTTPListener::makeToken()));
        const std::string url = *listener->start();
        ChildProcessSpec spec({"node", (peers / "sdk-timer.mjs").string(), url, listener->token()});
        spec.workingFolder = peers.string();
        auto started = ChildProcess::start(std::move(spec));
        if (!started) {
            problem = "node did not start";
            return;
        }
        client = std::move(*started);
        auto ready = line();
        if (!ready || ready->find("ready") == std::string::npos) problem = "the SDK client did not connect";
    }
    ~Rig() {
        client.reset();
        listener.reset();
        executor.reset();
        browser.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::optional<std::string> line() {
        auto read = await(client->readLine(ChildProcess::Stream::standardOutput), 120s);
        if (!read || !*read || !**read) return std::nullopt;
        return ***read;
    }
    // One tool call; its time in milliseconds as the client saw it, or nothing when it failed.
    std::optional<double> call(const std::string& tool, const std::string& arguments) {
        if (!await(client->write(tool + " " + arguments + "\n"), 10s)) return std::nullopt;
        auto answer = line();
        if (!answer) return std::nullopt;
        auto parsed = JSONValue::parse(*answer);
        if (!parsed || (*parsed)["isError"].boolValue() != std::optional<bool>(false)) return std::nullopt;
        return (*parsed)["ms"].numberValue();
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

void snapshotOf(benchmark::State& state, const char* page, bool interactive) {
    Rig& r = rig();
    if (!r.problem.empty()) {
        state.SkipWithError(r.problem.c_str());
        return;
    }
    if (!r.call("navigate", R"({"url":")" + r.site->url(std::string("/") + page) + R"("})")) {
        state.SkipWithError("navigate failed");
        return;
    }
    const std::string arguments = std::string(R"({"full":true,"interactive":)") + (interactive ? "true" : "false") + "}";
    r.call("snapshot", arguments);  // warm: the page's first layout and the watch on it
    for (auto _ : state) {
        auto ms = r.call("snapshot", arguments);
        if (!ms) {
            state.SkipWithError("the snapshot failed");
            return;
        }
        state.SetIterationTime(*ms / 1000);
    }
}

void BM_SnapshotIdleForm(benchmark::State& s) { snapshotOf(s, "form.html", true); }
void BM_SnapshotIdleFormFull(benchmark::State& s) { snapshotOf(s, "form.html", false); }
void BM_SnapshotLinkedTerms(benchmark::State& s) { snapshotOf(s, "docs.html", true); }
void BM_SnapshotLinkedTermsFull(benchmark::State& s) { snapshotOf(s, "docs.html", false); }

// A ping: what the endpoint and the client cost with no tool behind them.
void BM_TabsList(benchmark::State& state) {
    Rig& r = rig();
    if (!r.problem.empty()) {
        state.SkipWithError(r.problem.c_str());
        return;
    }
    for (auto _ : state) {
        auto ms = r.call("tabs", R"({"action":"list"})");
        if (!ms) {
            state.SkipWithError("the call failed");
            return;
        }
        state.SetIterationTime(*ms / 1000);
    }
}

BENCHMARK(BM_TabsList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_SnapshotIdleForm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_SnapshotIdleFormFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_SnapshotLinkedTerms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_SnapshotLinkedTermsFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
}  // namespace morvane

BENCHMARK_MAIN();
