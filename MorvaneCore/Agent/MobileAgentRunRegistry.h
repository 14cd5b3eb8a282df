#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentRuns.h"

namespace morvane {

// The running chats, one run each, with the tabs each has claimed. A tab belongs to at most
// one run, and a run's agent tab is always one of its tabs. Memory only.
class MobileAgentRunRegistry {
public:
    using Run = MobileAgentRuns::Run;

    const std::map<UUID, Run>& runs() const { return runs_; }
    std::set<UUID> running() const;
    std::size_t count() const { return runs_.size(); }
    bool isRunning(UUID chat) const { return runs_.contains(chat); }
    std::optional<Run> operator[](UUID chat) const;

    // A fresh record, replacing any the chat had; the home is claimed as the working tab
    // unless another run holds it.
    void start(UUID chat, std::optional<UUID> profile, Date at, std::optional<UUID> home);
    // False, changing nothing, for a chat without a run or a tab another run holds.
    bool claim(UUID tab, UUID chat, bool working);
    void release(UUID tab);
    void end(UUID chat);

    std::optional<UUID> owner(std::optional<UUID> tab) const;
    bool isAnotherRunsTab(UUID tab, UUID chat) const;
    std::map<UUID, UUID> agentTabs() const;
    std::vector<UUID> visible(std::optional<UUID> profile) const;

    bool operator==(const MobileAgentRunRegistry&) const = default;

private:
    std::map<UUID, Run> runs_;
};

}  // namespace morvane
