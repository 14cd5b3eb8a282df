#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneKit/Local/MCPAgentPresence.h"

namespace morvane {

// The user's decision about one outside agent application.
struct MCPAgent {
    std::string id;  // `MCPAgents::identity`
    std::string name;
    std::string via;
    bool allowed = false;
    Date decided{};
    bool operator==(const MCPAgent&) const = default;
};

// The stored settings of the MCP server for outside agents.
struct MCPSettings {
    bool allowsScripts = false;
    bool allowsHistory = false;
    std::vector<MCPAgent> agents;  // at most one per id, in the order last recorded
    MCPAgentPresence::Linger linger = MCPAgentPresence::standardLinger;

    // "page_evaluate" unless scripts are allowed, "history_search" unless history is.
    std::set<std::string> disabledTools() const;

    // The settings in `bytes`; the defaults when there are none or they do not read.
    static MCPSettings decode(const std::optional<std::string>& bytes);
    // Pretty-printed JSON with sorted keys; empty when it cannot be written.
    std::string encoded() const;

    bool operator==(const MCPSettings&) const = default;
};

namespace MCPAgents {
// The lower-cased client name, "|", then the signer. The signer must come from the connection's
// peer (its process and executable), never from what the client says about itself.
std::string identity(std::string_view clientName, std::string_view signer);
std::optional<bool> decision(std::string_view identity, const std::vector<MCPAgent>& agents);
// The list without any record of the agent's id, the agent appended.
std::vector<MCPAgent> recording(MCPAgent agent, std::vector<MCPAgent> agents);
// "Claude Code" for "claude-code"; an unknown name trimmed and cut to 60 characters; "An agent".
std::string displayName(std::string_view clientName);
}  // namespace MCPAgents

// The switch that lets local agents control the browser: on only when asked and listening.
struct LocalAgentsSwitch {
    bool saved = false;
    bool relinks = false;
    static LocalAgentsSwitch after(bool asked, bool listening, bool wasSaved);
    bool operator==(const LocalAgentsSwitch&) const = default;
};

}  // namespace morvane
