#pragma once
#include <string>
#include <vector>

#include "MorvaneCore/Chats/MacChatStep.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::BrowserTools {

// The one-line summary of a turn's tool steps (`summary` of their calls). A step the user turned
// down ended as failed, but by the user's answer and not by a fault: it counts as the kind of
// step it was.
std::string stepsSummary(const std::vector<MacChatStep<JSONValue>>& steps);

}  // namespace morvane::BrowserTools
