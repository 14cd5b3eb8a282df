#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Local/LocalAgentCLI.h"

namespace morvane {

// Which local agent program runs chats, where each is installed, and how each is started.
namespace LocalAgentCLIs {

inline constexpr std::array<LocalAgentCLI, 2> allCases{LocalAgentCLI::claudeCode, LocalAgentCLI::codex};

// The name under which the browser's MCP server is given to the programs.
inline constexpr std::string_view serverName = "morvane";
// The environment variable that carries the bearer token.
inline constexpr std::string_view tokenVariable = "MORVANE_MCP_TOKEN";
// How long a program waits for one tool call of the browser's server.
inline constexpr int toolTimeoutSeconds = 600;

// "Claude Code", "Codex".
std::string_view name(LocalAgentCLI cli);
// The program's file name: "claude", "codex".
std::string_view fileName(LocalAgentCLI cli);
// Whether a further user message may be written to the running program.
bool takesMessagesWhileWorking(LocalAgentCLI cli);

// The program to run chats on: the saved one ("claudeCode", "codex") whether installed or not,
// none for "key"; with nothing saved, the first installed program unless a provider has a key.
std::optional<LocalAgentCLI> choice(const std::optional<std::string>& saved, bool hasKey,
                                    const std::set<LocalAgentCLI>& installed);

// The first of the program's usual places, then the folders of `path`, then the common
// install folders, that passes `isExecutable`.
std::optional<std::string> locate(LocalAgentCLI cli, const std::string& home, const std::optional<std::string>& path,
                                  const std::function<bool(const std::string&)>& isExecutable);

// One chat message run on a program.
struct Run {
    std::string prompt;
    std::optional<std::string> session;  // the program's session (or thread) to continue
    std::string mcpURL;
    std::string token;
    std::string systemPrompt;
    std::optional<std::string> model;      // none or empty: the program's default
    std::vector<std::string> otherServers;  // MCP servers of the Codex configuration
    bool operator==(const Run&) const = default;
};

// Claude Code's server configuration: {"mcpServers":{"morvane":{"headers":…,"type":"http","url":…}}}.
// It holds the token, so it goes to the program in a private file, never on its command line.
std::string mcpConfig(const Run& run);

// The argument list, executable not included. For Claude Code, `mcpConfigFile` is the path of
// the file holding `mcpConfig(run)`.
std::vector<std::string> arguments(LocalAgentCLI cli, const Run& run, const std::string& mcpConfigFile = "");

// `base` with the program's one entry set: the tool time-out (Claude Code) or the token (Codex).
std::map<std::string, std::string> environment(LocalAgentCLI cli, std::map<std::string, std::string> base,
                                               const std::string& token);

// The bytes written to the program's standard input for one user message.
std::string input(LocalAgentCLI cli, const std::string& text);

// The names of the MCP servers a Codex "config.toml" sets up, in order, each once.
std::vector<std::string> codexServers(std::string_view config);

// A value for a "-c" override: a TOML basic string.
std::string tomlQuoted(std::string_view text);

}  // namespace LocalAgentCLIs
}  // namespace morvane
