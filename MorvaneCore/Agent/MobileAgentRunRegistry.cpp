/*
 * Keeps one record per running chat in an ordered map and answers tab questions by scanning those
 * records. A chat has to be started before it can claim tabs; ending it drops its claims along
 * with the record.
 */
#include "MorvaneCore/Agent/MobileAgentRunRegistry.h"

namespace morvane {

std::set<UUID> MobileAgentRunRegistry::running() const {
    std::set<UUID> chats;
    // The map iterates in ascending key order, so the end hint is right for each insert.
    for (const auto& entry : runs_) chats.insert(chats.end(), entry.first);
    return chats;
}

std::optional<MobileAgentRunRegistry::Run> MobileAgentRunRegistry::operator[](UUID chat) const {
    auto it = runs_.find(chat);
    if (it == runs_.end()) return std::nullopt;
    return it->second;
}

void MobileAgentRunRegistry::start(UUID chat, std::optional<UUID> profile, Date at, std::optional<UUID> home) {
    runs_.insert_or_assign(chat, Run(chat, profile, at));
    // The record must already be stored, or claim would refuse. A refused home is not reported:
    // the run simply starts without an agent tab.
    if (home) claim(*home, chat, true);
}

bool MobileAgentRunRegistry::claim(UUID tab, UUID chat, bool working) {
    auto it = runs_.find(chat);
    if (it == runs_.end() || isAnotherRunsTab(tab, chat)) return false;
    it->second.tabs.insert(tab);
    // With working false, an earlier agent tab stays in place.
    if (working) it->second.agentTab = tab;
    return true;
}

void MobileAgentRunRegistry::release(UUID tab) {
    for (auto& [chat, run] : runs_) {
        run.tabs.erase(tab);
        // Cleared together with the claim, so the agent tab never points outside the run's tabs.
        if (run.agentTab == tab) run.agentTab.reset();
    }
}

void MobileAgentRunRegistry::end(UUID chat) { runs_.erase(chat); }

std::optional<UUID> MobileAgentRunRegistry::owner(std::optional<UUID> tab) const {
    if (!tab) return std::nullopt;
    for (const auto& [chat, run] : runs_)
        if (run.tabs.contains(*tab)) return chat;
    return std::nullopt;
}

bool MobileAgentRunRegistry::isAnotherRunsTab(UUID tab, UUID chat) const {
    auto holder = owner(tab);
    // An unclaimed tab has no holder and gives false.
    return holder && *holder != chat;
}

std::map<UUID, UUID> MobileAgentRunRegistry::agentTabs() const {
    std::map<UUID, UUID> tabs;
    for (const auto& [chat, run] : runs_)
        if (run.agentTab) tabs.emplace(*run.agentTab, chat);
    return tabs;
}

std::vector<UUID> MobileAgentRunRegistry::visible(std::optional<UUID> profile) const {
    std::vector<Run> all;
    all.reserve(runs_.size());
    for (const auto& entry : runs_) all.push_back(entry.second);
    return MobileAgentRuns::visible(all, profile);
}

}  // namespace morvane
