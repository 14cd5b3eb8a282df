#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Search/ChromiumSearchEngine.h"

namespace morvane {

// Where each profile folder of an imported Chromium-family browser went: the source folder
// ("Default", "Profile 1", ...) to the folder of this browser's profile that received it.
struct ImportProfileMap {
    static constexpr std::string_view defaultFolder = "Default";

    std::map<std::string, std::string> folders;

    // The receiving folder; "Default" for no source or an unmapped one.
    std::string qorFolder(const std::optional<std::string>& source) const;
    // The import put data into a profile other than the default one.
    bool bindsProfiles() const;
    // The profiles an extension installed in `sources` goes to; none means every profile.
    // With `keepUnmapped`, profiles that received nothing from the import keep it too.
    std::optional<std::set<std::string>> extensionProfiles(const std::vector<std::string>& sources,
                                                           const std::vector<std::string>& allFolders, bool keepUnmapped) const;

    // The profile folder of a space as the other browser stores it, when it names one of its
    // "Profile …" folders; none for its default profile, another shape or an unsafe name.
    static std::optional<std::string> zodProfileFolder(const nlohmann::json* stored);

    bool operator==(const ImportProfileMap&) const = default;
};

// The default search engine stored in a Chromium profile's preferences file.
namespace ProfileSearchEngine {
inline constexpr std::string_view preferenceKeys[] = {"default_search_provider_data", "template_url_data"};
inline constexpr std::string_view mirroredKey = "mirrored_template_url_data";

// The app's own search setting follows the default profile only.
inline bool appSettingFollows(const std::optional<UUID>& profile) { return !profile; }
std::optional<ChromiumSearchEngine> engine(std::string_view preferencesFile);
}  // namespace ProfileSearchEngine

}  // namespace morvane
