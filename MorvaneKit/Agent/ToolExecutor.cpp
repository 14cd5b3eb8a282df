/*
 * Default behaviour for executors: the call with an id goes on to the implementation's own execute
 * without it.
 */
#include "MorvaneKit/Agent/ToolExecutor.h"

namespace morvane {

Task<ToolOutput> ToolExecutor::execute(std::string /*id*/, std::string name, JSONValue input) {
    co_return co_await execute(std::move(name), std::move(input));
}

Task<void> ToolExecutor::runStarted() { co_return; }

}  // namespace morvane
