#pragma once
#include <string_view>

namespace morvane::AgentPrompts {

// The system prompt of the agent that works in the browser on a model key.
extern const std::string_view browsing;
// The system prompt handed to a local coding agent that drives the browser through our tools.
extern const std::string_view localBrowsing;
// Added to the system text when the model has no vision; the screenshot tool is then left out.
extern const std::string_view noVisionNote;
// Added when the user keeps screenshots from being sent; the screenshot tool is then left out.
extern const std::string_view screenshotsOffNote;

}  // namespace morvane::AgentPrompts
