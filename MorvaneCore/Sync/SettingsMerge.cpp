/*
 * Merges settings three ways: starting from the local JSON object, an option that differs between
 * base and remote takes the remote's value, or goes if the remote lacks it, even where the local
 * side changed it too.
 */
#include "MorvaneCore/Sync/SettingsMerge.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>

namespace morvane::SettingsMerge {

namespace {

std::optional<nlohmann::json> object(const AppSettings& settings) {
    auto j = parseJson(settings.encode());
    if (j && j->is_object()) return j;
    return std::nullopt;
}

const nlohmann::json* at(const nlohmann::json& j, const std::string& key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

}  // namespace

AppSettings merge(const AppSettings& base, const AppSettings& local, const AppSettings& remote) {
    const auto b = object(base), l = object(local), r = object(remote);
    if (!b || !l || !r) return remote;
    nlohmann::json result = *l;
    std::vector<std::string> keys;
    // Both key lists are needed: the base's finds options the remote dropped, the remote's those
    // it added. A key listed twice is applied twice with the same result.
    for (const auto& [key, value] : b->items()) keys.push_back(key);
    for (const auto& [key, value] : r->items()) keys.push_back(key);
    for (const std::string& key : keys) {
        const auto *inBase = at(*b, key), *inRemote = at(*r, key);
        if ((!inBase && !inRemote) || (inBase && inRemote && *inBase == *inRemote)) continue;
        std::vector<std::string> group{key};
        // If the remote changed only autoArchiveDays, autoArchive is taken from it as well, so the
        // pair never mixes two devices' choices.
        for (const auto& members : together)
            if (std::find(members.begin(), members.end(), key) != members.end()) group.assign(members.begin(), members.end());
        for (const std::string& member : group) {
            if (const auto* value = at(*r, member)) result[member] = *value;
            else result.erase(member);
        }
    }
    try {
        auto merged = AppSettings::decode(result.dump());
        return merged ? *merged : remote;
    } catch (const std::exception&) {
        return remote;
    }
}

}  // namespace morvane::SettingsMerge
