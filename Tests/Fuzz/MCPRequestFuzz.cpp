// The MCP endpoint's request handling: any bytes a connection sends are parsed within their
// bounds, and every parsed request is answered with a well-formed response, never a crash.
#include <glib.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

struct Instant : ToolExecutor {
    using ToolExecutor::execute;
    Task<ToolOutput> execute(std::string name, JSONValue) override { co_return ToolOutput::text(name + " ran"); }
    Task<std::string> environmentSummary() override { co_return "state"; }
};

std::string answer(MiniHTTP::Request request) {
    static auto server = std::make_shared<MCPToolServer>(std::make_shared<Instant>(),
                                                         BrowserTools::macDefinitions(BrowserTools::macNames()),
                                                         std::chrono::seconds(5));
    std::optional<std::string> out;
    MiniHTTP::Handler handle = [](JSONValue message) { return server->handle(std::move(message)); };
    auto task = spawn(MiniHTTP::route(std::move(request), "token", 4000, handle), [&](std::string bytes) { out = bytes; });
    while (!task.isFinished()) g_main_context_iteration(nullptr, TRUE);
    FUZZ_CHECK(out.has_value());
    return *out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    auto parsed = MiniHTTP::parse(bytes);
    if (!parsed || parsed->refused) return 0;
    FUZZ_CHECK(parsed->length <= bytes.size());
    FUZZ_CHECK(parsed->length >= parsed->request.body.size() + 4);
    FUZZ_CHECK(bytes.substr(parsed->length - parsed->request.body.size(), parsed->request.body.size()) ==
               parsed->request.body);
    // A request past the checks, so that fuzzed bodies reach the JSON-RPC handling.
    MiniHTTP::Request request = parsed->request;
    request.headers["host"] = "127.0.0.1:4000";
    request.headers["authorization"] = "Bearer token";
    request.method = "POST";
    request.path = "/mcp";
    const std::string response = answer(request);
    FUZZ_CHECK(response.starts_with("HTTP/1.1 200 OK\r\n") || response.starts_with("HTTP/1.1 202 Accepted\r\n") ||
               response.starts_with("HTTP/1.1 400 Bad Request\r\n"));
    FUZZ_CHECK(response.find("\r\n\r\n") != std::string::npos);
    return 0;
}
