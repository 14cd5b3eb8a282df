#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Agent/ToolExecutor.h"
#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The browser's tools for an outside agent program, one server per chat: answers the JSON-RPC
// messages of the Model Context Protocol and runs each tool call through the chat's executor.
// Main context only; several calls may be in flight at once.
// callback-safe: each connection's task holds a copy of the handler, and with it the server (a shared_ptr)
class MCPToolServer {
public:
    using OnCall = std::function<void(const std::string& id, const std::string& name, const JSONValue& input)>;
    using OnResult = std::function<void(const std::string& id, const ToolOutput& output)>;

    static constexpr std::string_view serverName = "morvane";
    // Answered when the client names no version; one it names that is not supported gets the
    // newest supported.
    static constexpr std::string_view protocolVersion = "2025-06-18";

    // `tools` in the agent's own definition shape (`name`, `description`, `input_schema`).
    MCPToolServer(std::shared_ptr<ToolExecutor> executor, std::vector<JSONValue> tools,
                  std::chrono::milliseconds toolDeadline, OnCall onCall = {}, OnResult onResult = {});

    // The reply to one message, or nothing for a notification or a value that is no message.
    // A cancellation notice for a tool call still running cancels its work.
    Task<std::optional<JSONValue>> handle(JSONValue message);

    // Tool calls begun so far; the call ids are "mcp-1", "mcp-2"...
    std::int64_t calls() const { return calls_; }

    static JSONValue result(const JSONValue& id, JSONValue result);
    static JSONValue error(const JSONValue& id, std::int64_t code, std::string message);
    static JSONValue mcpTool(const JSONValue& definition);
    static std::optional<JSONValue> mcpContent(const JSONValue& block);

private:
    Task<JSONValue> call(std::string name, JSONValue input, std::string request);

    std::shared_ptr<ToolExecutor> executor_;
    std::vector<JSONValue> tools_;
    std::chrono::milliseconds toolDeadline_;
    OnCall onCall_;
    OnResult onResult_;
    std::int64_t calls_ = 0;
    // The tool calls running, by their request id as encoded JSON.
    std::map<std::string, GObjectRef<GCancellable>> running_;
};

}  // namespace morvane
