#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Agent/AgentAsks.h"

namespace morvane {

// A step waiting for the user's approval before a tool acts. Requests are identified by `id`
// and never compared as values.
struct ConfirmationRequest {
    UUID id;
    std::string toolName;  // the action's title (a script question puts its title here)
    std::string summary;   // one line saying what the step will do; may be empty
    AgentAsks::Card card = AgentAsks::Card::allowDenyOrSkip;
    std::optional<std::string> allowLabel;
    std::optional<std::string> note;
    // What the page would send, as the program read it, beside the model's words.
    std::optional<std::string> reading;
};

}  // namespace morvane
