/*
 * Turns the recorded steps of a chat into the three lists summary takes, which must stay equal in
 * length and order because summary matches them by position.
 */
#include "MorvaneKit/Agent/StepsSummary.h"

#include <utility>

#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"

namespace morvane::BrowserTools {

std::string stepsSummary(const std::vector<MacChatStep<JSONValue>>& steps) {
    std::vector<std::pair<std::string, JSONValue>> calls;
    std::vector<bool> failed, held;
    for (const auto& step : steps) {
        // A step without input gets an empty object, so field lookups simply find nothing.
        calls.emplace_back(step.name, step.input.value_or(JSONValue::object({})));
        const bool ended = step.phase == MacChatStepPhase::failed;
        held.push_back(ended && AgentAsks::isHeld(step.detail));
        failed.push_back(ended && !held.back() && !AgentAsks::isUserAnswer(step.detail));
    }
    return summary(calls, failed, held);
}

}  // namespace morvane::BrowserTools
