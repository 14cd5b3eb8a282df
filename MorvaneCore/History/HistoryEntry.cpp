/*
 * Keeps the list of profiles that visited a page and converts history records to and from JSON.
 * Both directions leave absent optional fields absent, so "never recorded" stays distinct from an
 * empty list.
 */
#include "MorvaneCore/History/HistoryEntry.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::string HistoryEntry::profileKey(const std::optional<UUID>& profile) { return profile ? profile->string() : "default"; }

void HistoryEntry::visited(const std::optional<UUID>& profile) {
    // A record with no list starts an empty one, so it goes from belonging to every profile to
    // naming just this one.
    auto list = profiles.value_or(std::vector<std::string>{});
    auto key = profileKey(profile);
    if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(std::move(key));
    profiles = std::move(list);
}

void to_json(Json& j, const HistoryEntry& entry) {
    j = Json{{"url", entry.url}, {"title", entry.title}, {"lastVisit", entry.lastVisit}, {"visitCount", entry.visitCount}};
    jsonSetIfPresent(j, "profiles", entry.profiles);
    jsonSetIfPresent(j, "typedCount", entry.typedCount);
}

void from_json(const Json& j, HistoryEntry& entry) {
    if (!j.is_object()) throw JsonDecodingError("a history entry must be an object");
    // Decoded into a local and assigned last, so a throw on the way leaves the caller's `entry`
    // unchanged.
    HistoryEntry read;
    read.url = jsonRequire<std::string>(j, "url");
    read.title = jsonRequire<std::string>(j, "title");
    read.lastVisit = jsonRequire<Date>(j, "lastVisit");
    read.visitCount = jsonRequire<std::int64_t>(j, "visitCount");
    read.profiles = jsonRequireIfPresent<std::vector<std::string>>(j, "profiles");
    read.typedCount = jsonRequireIfPresent<std::int64_t>(j, "typedCount");
    entry = std::move(read);
}

}  // namespace morvane
