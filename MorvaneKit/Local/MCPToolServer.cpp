/*
 * Answers JSON-RPC messages and runs the tool calls among them. handle picks the reply by method
 * and passes a known tool to call, which validates the input, runs the executor under a deadline
 * and a cancellable, and turns the output into content blocks. The two meet in running_: call
 * enters its cancellable under the request id, and a cancellation notice handled while that call
 * is suspended finds it there. A tool that fails still yields a normal result marked isError;
 * JSON-RPC errors are kept for unknown tools and methods.
 */
#include "MorvaneKit/Local/MCPToolServer.h"

#include <exception>

#include <fmt/format.h>

#include "MorvaneKit/Agent/AgentLoop.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPProtocol.h"
#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {
namespace {

// The text is borrowed from the object, which must outlive the pointer.
const std::string* member(const JSONValue& object, std::string_view key) { return object[key].stringValue(); }

}  // namespace

MCPToolServer::MCPToolServer(std::shared_ptr<ToolExecutor> executor, std::vector<JSONValue> tools,
                             std::chrono::milliseconds toolDeadline, OnCall onCall, OnResult onResult)
    : executor_(std::move(executor)), tools_(std::move(tools)), toolDeadline_(toolDeadline), onCall_(std::move(onCall)),
      onResult_(std::move(onResult)) {}

JSONValue MCPToolServer::result(const JSONValue& id, JSONValue result) {
    return JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

JSONValue MCPToolServer::error(const JSONValue& id, std::int64_t code, std::string message) {
    return JSONValue::object({{"jsonrpc", "2.0"},
                              {"id", id},
                              {"error", JSONValue::object({{"code", code}, {"message", std::move(message)}})}});
}

// Moves input_schema to the protocol's inputSchema. Absent fields, or a definition that is no
// object, leave an empty name and description and a schema that accepts any object.
JSONValue MCPToolServer::mcpTool(const JSONValue& definition) {
    JSONValue name = std::string(), description = std::string();
    JSONValue schema = JSONValue::object({{"type", "object"}});
    if (definition.isObject()) {
        if (auto found = definition["name"]) name = *found;
        if (auto found = definition["description"]) description = *found;
        if (auto found = definition["input_schema"]) schema = *found;
    }
    return JSONValue::object({{"name", std::move(name)}, {"description", std::move(description)}, {"inputSchema", std::move(schema)}});
}

// Only text and image blocks have a counterpart here; call drops the others. An image without data
// is dropped too, and one without a media type is labelled image/jpeg.
std::optional<JSONValue> MCPToolServer::mcpContent(const JSONValue& block) {
    const std::string* type = block.isObject() ? member(block, "type") : nullptr;
    if (!type) return std::nullopt;
    if (*type == "text") {
        JSONValue text = std::string();
        if (auto found = block["text"]) text = *found;
        return JSONValue::object({{"type", "text"}, {"text", std::move(text)}});
    }
    if (*type == "image") {
        auto source = block["source"];
        const std::string* data = source ? source["data"].stringValue() : nullptr;
        if (!data) return std::nullopt;
        JSONValue mimeType = "image/jpeg";
        if (auto found = source["media_type"]) mimeType = *found;
        return JSONValue::object({{"type", "image"}, {"data", *data}, {"mimeType", std::move(mimeType)}});
    }
    return std::nullopt;
}

Task<std::optional<JSONValue>> MCPToolServer::handle(JSONValue message) {
    if (!message.isObject()) co_return std::nullopt;
    // A missing id and an explicit null are treated alike, as a notification, so a ping with a
    // null id gets no reply.
    const JSONValue id = message["id"].value().value_or(JSONValue::null());
    const std::string* named = member(message, "method");
    const std::string method = named ? *named : std::string();
    const JSONValue params = message["params"] && message["params"]->isObject() ? *message["params"] : JSONValue::Object{};
    if (id.isNull()) {
        // The key must be encoded exactly as for call below: the number 7 and the string "7" are
        // different requests. The notice only signals the cancellable; the call removes its own
        // entry when it winds up.
        if (method == "notifications/cancelled")
            if (auto request = params["requestId"].value())
                if (auto it = running_.find(request->encoded().value_or("")); it != running_.end())
                    g_cancellable_cancel(it->second.get());
        co_return std::nullopt;
    }

    if (method == "initialize") {
        const std::string* asked = member(params, "protocolVersion");
        const auto& supported = MCPProtocol::acceptedVersions;
        std::string version(protocolVersion);
        if (asked)
            version = std::find(std::begin(supported), std::end(supported), *asked) != std::end(supported)
                          ? *asked
                          : std::string(MCPProtocol::version);
        co_return result(id, JSONValue::object({
                                 {"protocolVersion", std::move(version)},
                                 {"capabilities", JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}})},
                                 {"serverInfo", JSONValue::object({{"name", std::string(serverName)}, {"version", "1"}})},
                             }));
    }
    if (method == "ping") co_return result(id, JSONValue::Object{});
    if (method == "tools/list") {
        JSONValue::Array listed;
        for (const auto& tool : tools_) listed.push_back(mcpTool(tool));
        co_return result(id, JSONValue::object({{"tools", JSONValue(std::move(listed))}}));
    }
    if (method == "tools/call") {
        const std::string* nameField = member(params, "name");
        std::string name = nameField ? *nameField : std::string();
        JSONValue input = params["arguments"].value().value_or(JSONValue::Object{});
        // Checked against the list given to the constructor, so a tool left out of it cannot be
        // called even if the executor knows it. A missing name is looked up as an empty one.
        const bool known = std::any_of(tools_.begin(), tools_.end(), [&](const JSONValue& tool) {
            const std::string* toolName = tool.isObject() ? member(tool, "name") : nullptr;
            return toolName && *toolName == name;
        });
        if (!known) co_return error(id, -32602, "Unknown tool: " + name);
        auto running = call(std::move(name), std::move(input), id.encoded().value_or(""));
        JSONValue value = co_await std::move(running);
        co_return result(id, std::move(value));
    }
    co_return error(id, -32601, "Method not found: " + method);
}

Task<JSONValue> MCPToolServer::call(std::string name, JSONValue input, std::string request) {
    // Counted before validation, so a call with bad input uses up a number too. onCall_ and
    // onResult_ receive the same id and can be paired by it.
    const std::string id = "mcp-" + std::to_string(++calls_);
    if (onCall_) onCall_(id, name, input);
    // A cancellable of its own, linked to the task's, lets a client stop this call without
    // stopping the task around it.
    LinkedCancellable scope(co_await currentCancellable());
    // A second call under the same request id cannot be cancelled apart from the first.
    const bool cancellable = !running_.contains(request);
    if (cancellable) running_.emplace(request, GObjectRef<GCancellable>::retain(scope.get()));

    ToolOutput output;
    // Bad input does not reach the executor; the problem goes back as an error output that the
    // agent can read and correct.
    if (auto problem = BrowserTools::validate(name, input)) {
        output = ToolOutput::text(std::move(*problem), true);
    } else {
        std::exception_ptr thrown;
        try {
            // Tools in these two sets run without toolDeadline_, but the client can still cancel
            // them.
            if (BrowserTools::waitForTheUser().contains(name) || BrowserTools::ownDeadline().contains(name)) {
                auto running = executor_->execute(id, name, std::move(input));
                output = co_await std::move(running).cancelledBy(scope.get());
            } else {
                auto running = executor_->execute(id, name, std::move(input));
                auto bounded = withDeadline(toolDeadline_, name, std::move(running));
                auto finished = co_await std::move(bounded).cancelledBy(scope.get());
                // An empty result stands for a passed deadline. The message counts whole seconds,
                // rounded down: 1500 ms reads as 1s.
                if (finished) {
                    output = std::move(*finished);
                } else {
                    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(toolDeadline_).count();
                    output = ToolOutput::text(fmt::format("{} did not finish within {}s. The page may be stuck; take a "
                                                          "snapshot or try another approach.",
                                                          name, seconds),
                                              true);
                }
            }
        } catch (...) {
            thrown = std::current_exception();
        }
        // The exception's own text is not passed on; the client gets this fixed sentence.
        if (thrown) output = ToolOutput::text(name + " failed. Take a snapshot to see where things stand, or try another approach.", true);
        // Comes after the failure text so that a cancellation that surfaced as an exception is
        // still reported as one. If the surrounding task was cancelled as well, the client is not
        // named as the cause and the output stays as it was.
        if (scope.isCancelled() && !g_cancellable_is_cancelled(co_await currentCancellable()))
            output = ToolOutput::text(name + " was cancelled by the client.", true);
    }
    // Only the call that made the entry removes it; otherwise a second call with the same request
    // id would leave the first beyond the reach of a cancellation.
    if (cancellable) running_.erase(request);
    if (onResult_) onResult_(id, output);

    // Asked for after the tool has ended, so the summary reflects what the tool did. If asking
    // throws, the state stays empty and the tool's result still goes out.
    std::string state;
    try {
        auto asking = executor_->environmentSummary();
        state = co_await std::move(asking);
    } catch (...) {
    }
    JSONValue::Array content;
    for (const auto& block : output.content)
        if (auto item = mcpContent(block)) content.push_back(std::move(*item));
    // Added last and in every case, so the content has at least one block even when the output had
    // none.
    content.push_back(JSONValue::object({{"type", "text"}, {"text", AgentLoop::browserState(state)}}));
    co_return JSONValue::object({{"content", JSONValue(std::move(content))}, {"isError", output.isError}});
}

}  // namespace morvane
