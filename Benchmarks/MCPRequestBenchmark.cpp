// The MCP endpoint's own work per request, the tool left out: parsing the bytes, routing the
// JSON-RPC message and writing the reply; and reading a local program's output lines.
#include <benchmark/benchmark.h>

#include <glib.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/LocalAgentEvents.h"
#include "MorvaneKit/Local/MCPSession.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Local/MiniHTTP.h"

using namespace morvane;

namespace {

struct Instant : ToolExecutor {
    using ToolExecutor::execute;
    Task<ToolOutput> execute(std::string, JSONValue) override { co_return ToolOutput::text("- tab: t1\n- title: \"Page\""); }
    Task<std::string> environmentSummary() override { co_return "Active tab t1 \"Page\" https://example.com/"; }
};

std::string request(const std::string& body) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:4000\r\nAuthorization: Bearer " + std::string(72, 'T') +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string answer(std::string_view bytes) {
    static auto server = std::make_shared<MCPToolServer>(std::make_shared<Instant>(),
                                                         BrowserTools::macDefinitions(BrowserTools::macNames()),
                                                         std::chrono::seconds(90));
    auto parsed = MiniHTTP::parse(bytes);
    std::string out;
    MiniHTTP::Handler handle = [](JSONValue message) { return server->handle(std::move(message)); };
    auto task = spawn(MiniHTTP::route(std::move(parsed->request), std::string(72, 'T'), 4000, handle),
                      [&](std::string bytes) { out = std::move(bytes); });
    while (!task.isFinished()) g_main_context_iteration(nullptr, TRUE);
    return out;
}

void ToolsList(benchmark::State& state) {
    const std::string bytes = request(R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})");
    for (auto _ : state) benchmark::DoNotOptimize(answer(bytes));
}
BENCHMARK(ToolsList)->Unit(benchmark::kMicrosecond);

void ToolsCall(benchmark::State& state) {
    const std::string bytes =
        request(R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"tabs","arguments":{"action":"list"}}})");
    for (auto _ : state) benchmark::DoNotOptimize(answer(bytes));
}
BENCHMARK(ToolsCall)->Unit(benchmark::kMicrosecond);

void ParseOneMebibyteBody(benchmark::State& state) {
    const std::string bytes = request(R"({"id":1,"method":"ping","params":{"pad":")" + std::string(1 << 20, 'x') + "\"}}");
    for (auto _ : state) benchmark::DoNotOptimize(MiniHTTP::parse(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(ParseOneMebibyteBody)->Unit(benchmark::kMillisecond);

// The desktop session: the argument checks of one input call, and the 34-tool list written.
MCPSession& readyDesktopSession() {
    static MCPSession session = [] {
        MCPSession s;
        auto ignore = [](std::optional<std::string>) {};
        s.receive(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"b","version":"1"}}})",
                  {}, ignore);
        s.receive(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}, ignore);
        return s;
    }();
    return session;
}

void DesktopToolsCall(benchmark::State& state) {
    const std::string bytes =
        R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"page_type","arguments":{"tabId":"t","ref":"e-1","text":")" +
        std::string(2000, 'w') + R"(","modifiers":"Meta+Shift"}}})";
    MCPSession::Perform perform = [](const std::string&, const JSONValue&, MCPSession::Reply reply) {
        reply(MCPProtocol::content("typed", false));
    };
    for (auto _ : state)
        readyDesktopSession().receive(bytes, perform, [](std::optional<std::string> r) { benchmark::DoNotOptimize(r); });
}
BENCHMARK(DesktopToolsCall)->Unit(benchmark::kMicrosecond);

void DesktopToolsList(benchmark::State& state) {
    const std::string bytes = R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})";
    for (auto _ : state)
        readyDesktopSession().receive(bytes, {}, [](std::optional<std::string> r) { benchmark::DoNotOptimize(r); });
}
BENCHMARK(DesktopToolsList)->Unit(benchmark::kMicrosecond);

void ClaudeCodeLines(benchmark::State& state) {
    const std::string line =
        R"({"type":"stream_event","event":{"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"Let me look at the page first"}},"session_id":"0b1c6e0e-5f0a-4c55-9a53-4f1f1c2a7d10"})";
    LocalAgentEvents reader(LocalAgentCLI::claudeCode);
    for (auto _ : state) benchmark::DoNotOptimize(reader.events(line));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
}
BENCHMARK(ClaudeCodeLines);

}  // namespace

BENCHMARK_MAIN();
