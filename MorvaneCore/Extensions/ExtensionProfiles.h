#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// The engine profiles that load each extension folder the program passes on the engine's
// command line. A folder without an entry loads in every profile; an empty list, in none.
struct ExtensionProfiles {
    std::map<std::string, std::vector<std::string>> folders;  // lists sorted, no repeats

    std::optional<std::set<std::string>> profiles(std::string_view folder) const;
    bool loads(std::string_view folder, std::string_view profile) const;
    // `profiles` none means every profile; adding never narrows a list, and a folder that
    // already loaded everywhere stays so.
    void add(const std::string& folder, const std::optional<std::set<std::string>>& profiles, bool folderExisted);
    void remove(std::string_view folder);
    // Withdraws one profile; true when no profile loads the folder any more (the entry is gone).
    bool stopsLoading(const std::string& folder, std::string_view profile, const std::vector<std::string>& allProfiles);
    bool movedToWebStore(const std::string& folder, std::string_view profile, const std::vector<std::string>& allProfiles) {
        return stopsLoading(folder, profile, allProfiles);
    }
    // Per folder in order, "*" or the profiles joined by "|", joined by ","; none when every
    // folder loads everywhere.
    std::optional<std::string> commandLineValue(const std::vector<std::string>& folders) const;

    bool operator==(const ExtensionProfiles&) const = default;
};

// A bare object of folder → array of profile names; anything else throws JsonDecodingError.
void to_json(Json& j, const ExtensionProfiles& record);
// An object of names to arrays of texts, each list sorted without repeats; `what` names the
// record in the error thrown for any other shape.
std::map<std::string, std::vector<std::string>> decodeSortedLists(const Json& j, std::string_view what);
void from_json(const Json& j, ExtensionProfiles& record);

// The keys of the engine's per-profile extension settings entries.
namespace ExtensionSettingsEntry {
inline constexpr std::string_view location = "location", path = "path", fromWebStore = "from_webstore", incognito = "incognito";
// The entry's "location" when it is an integer.
std::optional<long long> locationOf(const Json* entry);
// The entry's "path" when it is text.
std::optional<std::string> pathOf(const Json* entry);
// The entry for `id` in a settings map (ID → entry), or nullptr.
const Json* entry(const Json& settings, std::string_view id);
}  // namespace ExtensionSettingsEntry

}  // namespace morvane
