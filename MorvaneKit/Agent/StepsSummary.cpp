#include "MorvaneKit/Agent/StepsSummary.h"

#include <utility>

#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"

namespace morvane::BrowserTools {

std::string stepsSummary(const std::vector<MacChatStep<JSONValue>>& steps) {
    std::vector<std::pair<std::string, JSONValue>> calls;
    std::vector<bool> failed;
    for (const auto& step : steps) {
        calls.emplace_back(step.name, step.input.value_or(JSONValue::object({})));
        failed.push_back(step.phase == MacChatStepPhase::failed && !AgentAsks::isUserAnswer(step.detail));
    }
    return summary(calls, failed);
}

}  // namespace morvane::BrowserTools
