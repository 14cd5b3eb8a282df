#pragma once
#include <map>
#include <string>
#include <vector>

namespace morvane {

// The user's per-site limits on the agent, as site keys: the part of the settings value the
// agent's site rules and page-script gate read and write.
struct AgentSiteLimits {
    std::vector<std::string> agentNeverActsOn;
    std::vector<std::string> agentNeverReads;
    std::map<std::string, bool> agentAsks;
    std::map<std::string, bool> agentScripts;

    bool operator==(const AgentSiteLimits&) const = default;
};

}  // namespace morvane
