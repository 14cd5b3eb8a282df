/*
 * Keeps the record of which profiles load which extension folder, turns it into a command-line
 * value and reads and writes it as JSON. Throughout, a missing entry means every profile while an
 * empty list means none, so erasing an entry widens a folder and never empties it. Lists are
 * rebuilt through a std::set on each edit and on decoding, which keeps them sorted and free of
 * repeats.
 */
#include "MorvaneCore/Extensions/ExtensionProfiles.h"

#include <algorithm>

namespace morvane {

std::optional<std::set<std::string>> ExtensionProfiles::profiles(std::string_view folder) const {
    auto it = folders.find(std::string(folder));
    if (it == folders.end()) return std::nullopt;
    return std::set<std::string>(it->second.begin(), it->second.end());
}

bool ExtensionProfiles::loads(std::string_view folder, std::string_view profile) const {
    auto it = folders.find(std::string(folder));
    return it == folders.end() || std::find(it->second.begin(), it->second.end(), profile) != it->second.end();
}

void ExtensionProfiles::add(const std::string& folder, const std::optional<std::set<std::string>>& profiles, bool folderExisted) {
    auto it = folders.find(folder);
    // A folder that existed without an entry already loads everywhere, so storing a list now would
    // narrow it.
    if (folderExisted && it == folders.end()) return;
    if (!profiles) {
        if (it != folders.end()) folders.erase(it);
        return;
    }
    // The union with the stored list can only widen it: adding B to a folder listed for A gives A
    // and B.
    std::set<std::string> merged = *profiles;
    if (it != folders.end()) merged.insert(it->second.begin(), it->second.end());
    folders[folder] = std::vector<std::string>(merged.begin(), merged.end());
}

void ExtensionProfiles::remove(std::string_view folder) {
    if (auto it = folders.find(std::string(folder)); it != folders.end()) folders.erase(it);
}

bool ExtensionProfiles::stopsLoading(const std::string& folder, std::string_view profile, const std::vector<std::string>& allProfiles) {
    auto current = profiles(folder);
    // A folder without an entry has no list to take the profile from, so the full list stands in:
    // with A, B and C known, withdrawing B stores A and C.
    std::set<std::string> remaining = current ? *current : std::set<std::string>(allProfiles.begin(), allProfiles.end());
    remaining.erase(std::string(profile));
    if (remaining.empty()) {
        // Once erased, the folder looks the same as one that loads everywhere; the true result is
        // what tells the caller that no profile is left.
        folders.erase(folder);
        return true;
    }
    folders[folder] = std::vector<std::string>(remaining.begin(), remaining.end());
    return false;
}

std::optional<std::string> ExtensionProfiles::commandLineValue(const std::vector<std::string>& list) const {
    std::vector<std::string> items;
    bool restricted = false;
    for (const auto& folder : list) {
        auto it = folders.find(folder);
        if (it == folders.end()) {
            // Unrestricted folders still take a place, because items match the folders by
            // position: an unrestricted folder followed by one listed for P and Q gives "*,P|Q". A
            // folder with an empty list gives an empty item.
            items.push_back("*");
            continue;
        }
        restricted = true;
        std::vector<std::string> names = it->second;
        std::sort(names.begin(), names.end());
        std::string item;
        for (const auto& name : names) item += (item.empty() ? "" : "|") + name;
        items.push_back(item);
    }
    if (!restricted) return std::nullopt;
    std::string value;
    for (std::size_t i = 0; i < items.size(); ++i) value += (i ? "," : "") + items[i];
    return value;
}

void to_json(Json& j, const ExtensionProfiles& record) {
    j = Json::object();
    for (const auto& [folder, names] : record.folders) j[folder] = names;
}

std::map<std::string, std::vector<std::string>> decodeSortedLists(const Json& j, std::string_view what) {
    if (!j.is_object()) throw JsonDecodingError(std::string(what) + " is not an object.");
    std::map<std::string, std::vector<std::string>> lists;
    for (const auto& [key, names] : j.items()) {
        if (!names.is_array()) throw JsonDecodingError(std::string(what) + " holds a value that is not a list.");
        std::set<std::string> sorted;
        for (const auto& name : names) {
            if (!name.is_string()) throw JsonDecodingError(std::string(what) + " holds a list item that is not text.");
            sorted.insert(name.get<std::string>());
        }
        lists[key] = std::vector<std::string>(sorted.begin(), sorted.end());
    }
    return lists;
}

// Decoding finishes before the assignment, so a record of the wrong shape throws and leaves the
// existing folders as they were.
void from_json(const Json& j, ExtensionProfiles& record) { record.folders = decodeSortedLists(j, "The extension profiles record"); }

namespace ExtensionSettingsEntry {

// Accepts nullptr and non-objects, so the result of entry() can be passed in directly.
std::optional<long long> locationOf(const Json* entry) {
    if (!entry || !entry->is_object()) return std::nullopt;
    return jsonOptional<long long>(*entry, location);
}

std::optional<std::string> pathOf(const Json* entry) {
    if (!entry || !entry->is_object()) return std::nullopt;
    return jsonOptional<std::string>(*entry, path);
}

const Json* entry(const Json& settings, std::string_view id) { return jsonMember(settings, id); }

}  // namespace ExtensionSettingsEntry

}  // namespace morvane
