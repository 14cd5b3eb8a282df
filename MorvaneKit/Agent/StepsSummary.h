#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Chats/MacChatStep.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::BrowserTools {

// The one-line summary of a turn's tool steps (`summary` of their calls). A step the user turned
// down ended as failed, but by the user's answer and not by a fault: it counts as the kind of
// step it was.
std::string stepsSummary(const std::vector<MacChatStep<JSONValue>>& steps);

// What the user is told of a step held for their approval, where it shows: what it would send was
// not sent, and how it can be.
inline constexpr std::string_view heldForUser =
    "Not sent: it goes only once you allow it on the agent's card, or when you do it yourself in the page.";

}  // namespace morvane::BrowserTools
