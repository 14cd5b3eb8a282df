/*
 * Reads and edits the per-site limits held in an AgentSiteLimits value that the caller owns.
 * Checks and setters turn the site into a key with siteKey before touching the lists, so both
 * sides meet on the same spelling. Acting is stored in two places, a never list and a map of ask
 * choices, and acting() merges them with the caller's default.
 */
#include "MorvaneCore/Agent/MobileAgentSites.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileAgentSites {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

void removeAll(std::vector<std::string>& list, std::string_view key) { std::erase(list, std::string(key)); }

// Sorts the whole list again after adding. It does not look for duplicates, so the setters remove
// the key first.
void insertSorted(std::vector<std::string>& list, std::string key) {
    list.push_back(std::move(key));
    std::sort(list.begin(), list.end());
}

}  // namespace

std::string_view rawValue(Acting a) {
    switch (a) {
        case Acting::askFirst: return "askFirst";
        case Acting::auto_: return "auto";
        case Acting::never: return "never";
    }
    return "";
}

std::optional<Acting> actingFromRaw(std::string_view raw) {
    // Searching through rawValue keeps the two directions in step; a new choice must also be added
    // to allActing to be found. Matching is exact, so "Auto" gives nothing.
    for (Acting a : allActing())
        if (rawValue(a) == raw) return a;
    return std::nullopt;
}

std::vector<Acting> allActing() { return {Acting::askFirst, Acting::auto_, Acting::never}; }

bool mayRead(const std::optional<std::string>& host, const AgentSiteLimits& settings) {
    // A page without a host has no site to look up, so no limit applies to it.
    if (!host || host->empty()) return true;
    return !contains(settings.agentNeverReads, siteKey(*host));
}

std::string readRefusal(std::string_view site) {
    return "The user doesn't let Morvane read pages on " + std::string(site) +
           ". Don't read or act on it; tell the user what to do there.";
}

bool mayAct(const std::optional<std::string>& host, const std::vector<std::string>& neverActsOn) {
    if (!host || host->empty()) return true;
    return !contains(neverActsOn, siteKey(*host));
}

std::string refusal(std::string_view site) {
    return "The user doesn't let Morvane click or type on " + std::string(site) +
           ". Read the page if that helps, and tell the user what to do there.";
}

Acting acting(std::string_view site, const AgentSiteLimits& settings, bool asksByDefault) {
    const std::string key = siteKey(site);
    // The never list wins over any stored ask choice; the default counts only when neither has the
    // key.
    if (contains(settings.agentNeverActsOn, key)) return Acting::never;
    bool asks = asksByDefault;
    if (auto found = settings.agentAsks.find(key); found != settings.agentAsks.end()) asks = found->second;
    return asks ? Acting::askFirst : Acting::auto_;
}

bool asksFirst(const std::optional<std::string>& host, const AgentSiteLimits& settings, bool asksByDefault) {
    if (!host || host->empty()) return asksByDefault;
    // True for a never site as well, since only auto_ goes ahead without asking. Use mayAct to
    // tell a forbidden site apart.
    return acting(*host, settings, asksByDefault) != Acting::auto_;
}

void setMayRead(bool allowed, std::string_view site, AgentSiteLimits& settings) {
    const std::string key = siteKey(site);
    // Without a key there is nothing to file the limit under, so the settings stay untouched.
    if (key.empty()) return;
    removeAll(settings.agentNeverReads, key);
    if (!allowed) insertSorted(settings.agentNeverReads, key);
}

void setActing(Acting choice, std::string_view site, AgentSiteLimits& settings, bool asksByDefault) {
    const std::string key = siteKey(site);
    if (key.empty()) return;
    // Both stores are cleared before the new choice goes in, so a site is never left in the never
    // list and the ask map together.
    removeAll(settings.agentNeverActsOn, key);
    settings.agentAsks.erase(key);
    if (choice == Acting::never) {
        insertSorted(settings.agentNeverActsOn, key);
        return;
    }
    const bool asks = choice == Acting::askFirst;
    // Only a difference from the default is stored. With asksByDefault true, askFirst leaves no
    // entry and the site follows a later change of default, while auto_ stores false and stays
    // put.
    if (asks != asksByDefault) settings.agentAsks[key] = asks;
}

// Also drops the site's agentScripts entry, which the setters leave alone. The text must equal the
// stored key exactly.
void forget(std::string_view site, AgentSiteLimits& settings) {
    removeAll(settings.agentNeverActsOn, site);
    removeAll(settings.agentNeverReads, site);
    settings.agentAsks.erase(std::string(site));
    settings.agentScripts.erase(std::string(site));
}

std::string label(Acting a) {
    switch (a) {
        case Acting::askFirst: return "Ask first";
        case Acting::auto_: return "Without asking";
        case Acting::never: return "Never";
    }
    return "";
}

std::string summary(const std::vector<std::string>& sites) {
    if (sites.empty()) return "None";
    if (sites.size() == 1) return "1 site";
    return std::to_string(sites.size()) + " sites";
}

}  // namespace morvane::MobileAgentSites
