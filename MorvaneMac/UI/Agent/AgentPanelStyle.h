#pragma once
#include <string>

namespace morvane::AgentPanelStyle {

// The agent panel's part of the window's style sheet, for an appearance.
std::string text(bool dark);

}  // namespace morvane::AgentPanelStyle
