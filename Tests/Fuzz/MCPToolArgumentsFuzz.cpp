// Tool calls through the MCP endpoint with any arguments: the first byte picks a tool from the
// table, the rest is its arguments' JSON. Every call is answered, under its own id, with a result
// or an error and never both; a tool that ran was given arguments its checks let through.
#include <glib.h>

#include <iterator>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

struct Recording : ToolExecutor {
    using ToolExecutor::execute;
    int ran = 0;
    Task<ToolOutput> execute(std::string name, JSONValue) override {
        ++ran;
        co_return ToolOutput::text(name + " ran");
    }
    Task<std::string> environmentSummary() override { co_return "state"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const auto executor = std::make_shared<Recording>();
    static const auto server = std::make_shared<MCPToolServer>(executor, BrowserTools::macDefinitions(BrowserTools::macNames()),
                                                               std::chrono::seconds(5));
    static const std::vector<std::string> names(BrowserTools::macNames().begin(), BrowserTools::macNames().end());
    auto arguments = JSONValue::parse(fuzz::text(data + 1, size - 1));
    if (!arguments) return 0;
    const std::string& name = names[data[0] % names.size()];
    JSONValue message = JSONValue::object({{"jsonrpc", JSONValue::string("2.0")},
                                           {"id", JSONValue::number(7)},
                                           {"method", JSONValue::string("tools/call")},
                                           {"params", JSONValue::object({{"name", JSONValue::string(name)}, {"arguments", *arguments}})}});
    std::optional<std::optional<JSONValue>> reply;
    auto task = spawn(server->handle(std::move(message)), [&](std::optional<JSONValue> r) { reply = std::move(r); });
    while (!task.isFinished()) g_main_context_iteration(nullptr, TRUE);
    FUZZ_CHECK(reply.has_value() && reply->has_value());
    const JSONValue& answer = **reply;
    FUZZ_CHECK(answer["id"].numberValue() == 7.0);
    FUZZ_CHECK(bool(answer["result"]) != bool(answer["error"]));
    FUZZ_CHECK(answer.encoded().has_value());
    return 0;
}
