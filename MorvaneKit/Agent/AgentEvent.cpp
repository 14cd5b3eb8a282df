/*
 * Renders an agent event as one short line by visiting its variant with a set of lambdas, one for
 * each case. Some data is left out: a tool call shows its id and name but not its input, and a
 * finished turn shows no usage.
 */
#include "MorvaneKit/Agent/AgentEvent.h"

#include <fmt/format.h>

namespace morvane {

namespace {
// Merges the lambdas into one callable whose overloads std::visit picks from. A case added to
// AgentEvent::Value without a lambda here fails to compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}  // namespace

std::string AgentEvent::description() const {
    return std::visit(
        Overload{
            [](const UserMessage& e) { return fmt::format("userMessage({})", e.text); },
            [](const TextDelta& e) { return fmt::format("textDelta({})", e.text); },
            [](const ThinkingDelta& e) { return fmt::format("thinkingDelta({})", e.text); },
            [](const AssistantText& e) { return fmt::format("assistantText({})", e.text); },
            [](const ToolCall& e) { return fmt::format("toolCall({}, {})", e.id, e.name); },
            [](const ToolResult& e) { return fmt::format("toolResult({}, {}{})", e.id, e.isError ? "error: " : "", e.summary); },
            [](const TurnFinished& e) { return fmt::format("turnFinished({})", e.stopReason.value_or("")); },
            [](const Retrying& e) { return fmt::format("retrying({} of {}: {})", e.attempt, e.of, e.reason); },
            [](const Failed& e) { return fmt::format("failed({})", e.text); },
            [](const Finished&) { return std::string("finished"); },
        },
        value);
}

}  // namespace morvane
