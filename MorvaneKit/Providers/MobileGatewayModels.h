#pragma once
#include <string>
#include <string_view>

namespace morvane {

namespace MobileGatewayModels {

// A readable name for a gateway model id: "anthropic/claude-sonnet-4-5" reads "Claude Sonnet 4.5",
// "gpt-5.1-codex" reads "GPT 5.1 Codex".
std::string label(std::string_view model);

}  // namespace MobileGatewayModels
}  // namespace morvane
