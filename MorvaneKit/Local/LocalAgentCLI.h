#pragma once
#include <optional>
#include <string_view>

namespace morvane {

// The local command-line coding agents a chat can run on.
enum class LocalAgentCLI { claudeCode, codex };

std::string_view rawValue(LocalAgentCLI cli);
std::optional<LocalAgentCLI> localAgentCLIFromRaw(std::string_view raw);  // case-sensitive

}  // namespace morvane
