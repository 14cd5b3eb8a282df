#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Agent/AgentEvent.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// Reads a local agent program's JSON output one line at a time and turns each line into the
// agent's events; remembers the program's session and whether it has ended its turn.
class LocalAgentEvents {
public:
    explicit LocalAgentEvents(LocalAgentCLI cli) : cli_(cli) {}

    std::vector<AgentEvent> events(std::string_view line);

    LocalAgentCLI cli() const { return cli_; }
    // The latest session id (Claude Code) or thread id (Codex) seen.
    const std::optional<std::string>& session() const { return session_; }
    // The program has reported the end of its turn, succeeded or failed.
    bool ended() const { return ended_; }

    // A short text for a tool result's content: "[screenshot]" or the first 160 characters.
    static std::string summary(const JSONValue* content);

private:
    std::vector<AgentEvent> claude(const JSONValue& line);
    std::vector<AgentEvent> codex(const JSONValue& line);

    LocalAgentCLI cli_;
    std::optional<std::string> session_;
    bool ended_ = false;
    std::set<std::string> streamedTool_;
};

}  // namespace morvane
