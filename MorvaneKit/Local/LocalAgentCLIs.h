#pragma once
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorvaneKit/Local/LocalAgentCLI.h"

namespace morvane {

// Which local agent program runs chats, and where each is installed.
namespace LocalAgentCLIs {

inline constexpr std::array<LocalAgentCLI, 2> allCases{LocalAgentCLI::claudeCode, LocalAgentCLI::codex};

// "Claude Code", "Codex".
std::string_view name(LocalAgentCLI cli);
// The program's file name: "claude", "codex".
std::string_view fileName(LocalAgentCLI cli);

// The program to run chats on: the saved one ("claudeCode", "codex") whether installed or not,
// none for "key"; with nothing saved, the first installed program unless a provider has a key.
std::optional<LocalAgentCLI> choice(const std::optional<std::string>& saved, bool hasKey,
                                    const std::set<LocalAgentCLI>& installed);

// The first of the program's usual places, then the folders of `path`, that passes `isExecutable`.
std::optional<std::string> locate(LocalAgentCLI cli, const std::string& home, const std::optional<std::string>& path,
                                  const std::function<bool(const std::string&)>& isExecutable);

}  // namespace LocalAgentCLIs
}  // namespace morvane
