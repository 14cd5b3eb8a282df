#include "MorvaneCore/CommandBar/CommandBarProfileScope.h"

#include <algorithm>

namespace morvane::CommandBarProfileScope {

std::string key(const Profile& profile) { return HistoryEntry::profileKey(profile); }

bool suggests(const HistoryEntry& entry, const Profile& profile) {
    if (!entry.profiles) return true;
    return std::find(entry.profiles->begin(), entry.profiles->end(), key(profile)) != entry.profiles->end();
}

bool suggestsArchivedFrom(const std::optional<Profile>& source, const Profile& profile) { return !source || *source == profile; }

bool suggests(const ArchivedItem& item, const std::function<Profile(const UUID&)>& spaceProfile, const Profile& profile) {
    if (item.sourceSpaceID) return spaceProfile(*item.sourceSpaceID) == profile;
    if (!item.sourceProfile) return true;
    return *item.sourceProfile == key(profile);
}

std::vector<HistoryEntry> attributing(const std::vector<HistoryEntry>& entries,
                                      const std::map<std::string, std::set<std::string>>& chromiumURLs) {
    std::vector<std::string> profiles;
    if (chromiumURLs.contains("default")) profiles.push_back("default");
    for (const auto& [profileKey, urls] : chromiumURLs)
        if (profileKey != "default") profiles.push_back(profileKey);
    if (profiles.empty()) return {};
    std::vector<HistoryEntry> out;
    for (const auto& entry : entries) {
        if (entry.profiles) continue;
        std::vector<std::string> holding;
        for (const auto& p : profiles)
            if (chromiumURLs.at(p).contains(entry.url)) holding.push_back(p);
        auto attributed = entry;
        attributed.profiles = holding.empty() ? profiles : std::move(holding);
        out.push_back(std::move(attributed));
    }
    return out;
}

}  // namespace morvane::CommandBarProfileScope
