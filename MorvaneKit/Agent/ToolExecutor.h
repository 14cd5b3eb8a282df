#pragma once
#include <string>

#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// Runs the agent's tools for the agent loop and the local tool server. A failing tool gives an
// error `ToolOutput`; the callers check inputs and bound the time before a call reaches here.
//
// An implementation that overrides only one `execute` should say `using ToolExecutor::execute;`
// so the other stays visible through its own type.
// callback-safe: the loop or the MCP server that calls it holds it (a shared_ptr) for as long as it runs
class ToolExecutor {
public:
    virtual ~ToolExecutor() = default;

    virtual Task<ToolOutput> execute(std::string name, JSONValue input) = 0;
    // With the model's id of the call; by default the id is dropped.
    virtual Task<ToolOutput> execute(std::string id, std::string name, JSONValue input);
    // The state of the browser as the model is told it.
    virtual Task<std::string> environmentSummary() = 0;
    // Once at the start of each run of the agent loop; by default nothing.
    virtual Task<void> runStarted();
};

}  // namespace morvane
