#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What the agent panel says while no model key is set.
namespace MacAgentNoKey {
inline constexpr std::string_view title = "Add a model key to start";
inline constexpr std::string_view action = "Add a key";
inline constexpr std::string_view composerHint = "Add a key to ask";
inline constexpr std::string_view modelChip = "No model";

// The explanation under the title; `installed` names the local coding agents found.
std::string message(const std::vector<std::string>& installed);
// The button that runs the agent through an installed local coding agent.
std::string useCLI(std::string_view name);
}  // namespace MacAgentNoKey

}  // namespace morvane
