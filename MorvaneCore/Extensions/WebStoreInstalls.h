#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Extensions/ExtensionProfiles.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Per profile, the copy folders whose store install the user declined (sorted, no repeats).
struct WebStoreRefusals {
    std::map<std::string, std::vector<std::string>> profiles;

    bool isRefused(std::string_view folder, std::string_view profile) const;
    bool refuse(const std::string& folder, const std::string& profile);  // whether it is new
    bool forget(std::string_view folder);  // whether any profile had refused it
    bool operator==(const WebStoreRefusals&) const = default;
};

// A bare object of profile → array of folders; anything else throws JsonDecodingError.
void to_json(Json& j, const WebStoreRefusals& record);
void from_json(const Json& j, WebStoreRefusals& record);

// Store copies among the program's own extension folders, and the store installs that replace them.
namespace WebStoreInstalls {
inline constexpr std::string_view storeUpdateURL = "https://clients2.google.com/service/update2/crx";
inline constexpr long long internalLocation = 1;

// 32 bytes, each a lower-case letter from "a" to "p".
bool isExtensionID(std::string_view text);
// "location" 1 and "from_webstore" true.
bool isStoreInstall(const Json* entry);
bool isWebStoreCopy(std::string_view folder, std::string_view extensionID, const std::optional<std::string>& updateURL);
// The store install's version folder inside `profileDirectory`/Extensions/<id>, symbolic links
// resolved; none when the entry is no store install or its folder lies anywhere else.
std::optional<std::filesystem::path> storeInstallDirectory(const Json* entry, std::string_view extensionID,
                                                           const std::filesystem::path& profileDirectory);
// The profiles, in order, that load the folder, have no store install and did not refuse one.
std::vector<std::string> pendingProfiles(std::string_view folder, std::string_view extensionID, const ExtensionProfiles& scopes,
                                         const std::vector<std::string>& profiles,
                                         const std::function<Json(const std::string&)>& settings, const WebStoreRefusals& refused);
}  // namespace WebStoreInstalls

}  // namespace morvane
