/*
 * Records which store installs were declined per profile, recognises store copies and store
 * installs, and finds the folder of an install on disk. `pendingProfiles` brings these together:
 * it goes through the profiles in the caller's order and drops those that don't load the folder,
 * already have the store install or refused it. The refusal lists stay sorted and free of repeats
 * through `refuse` and `forget`, and a profile whose last refusal is forgotten leaves the map.
 */
#include "MorvaneCore/Extensions/WebStoreInstalls.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool WebStoreRefusals::isRefused(std::string_view folder, std::string_view profile) const {
    // Uses `find` rather than `[]`, so that asking about an unknown profile adds no empty list.
    auto it = profiles.find(std::string(profile));
    return it != profiles.end() && std::find(it->second.begin(), it->second.end(), folder) != it->second.end();
}

bool WebStoreRefusals::refuse(const std::string& folder, const std::string& profile) {
    // May create the profile's list, but a new list can't hold the folder yet, so it is filled
    // below and never left empty.
    auto& list = profiles[profile];
    if (std::find(list.begin(), list.end(), folder) != list.end()) return false;
    list.push_back(folder);
    std::sort(list.begin(), list.end());
    return true;
}

bool WebStoreRefusals::forget(std::string_view folder) {
    bool changed = false;
    for (auto it = profiles.begin(); it != profiles.end();) {
        auto& list = it->second;
        auto kept = std::remove(list.begin(), list.end(), folder);
        if (kept != list.end()) {
            changed = true;
            list.erase(kept, list.end());
        }
        // `erase` returns the next iterator, so the loop must not step again after dropping an
        // emptied profile. Dropping it also keeps the record equal to one that never held that
        // profile.
        it = list.empty() ? profiles.erase(it) : std::next(it);
    }
    return changed;
}

void to_json(Json& j, const WebStoreRefusals& record) {
    j = Json::object();
    for (const auto& [profile, folders] : record.profiles) j[profile] = folders;
}

void from_json(const Json& j, WebStoreRefusals& record) { record.profiles = decodeSortedLists(j, "The store refusals record"); }

namespace WebStoreInstalls {

bool isExtensionID(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'p'; });
}

// A null entry, a non-object or a missing flag all give false; the flag must be present and true.
bool isStoreInstall(const Json* entry) {
    if (!entry || !entry->is_object()) return false;
    return ExtensionSettingsEntry::locationOf(entry) == internalLocation &&
           jsonOptional<bool>(*entry, ExtensionSettingsEntry::fromWebStore) == true;
}

namespace {

// Brings an address to the form in which `storeUpdateURL` is written: https, no query, no trailing
// slash. That constant must keep this form, or no copy will match it.
std::string normalisedUpdateURL(std::string_view address) {
    std::string text = Text::trimmingWhitespace(address);
    // The query goes before the slashes, so that an ending such as "crx/?x=1" is cut to "crx/" and
    // then to "crx".
    if (auto query = text.find('?'); query != std::string::npos) text.resize(query);
    while (!text.empty() && text.back() == '/') text.pop_back();
    for (std::size_t at = 0; (at = text.find("http://", at)) != std::string::npos; at += 8) text.replace(at, 7, "https://");
    return text;
}

// A folder path made standard without touching the disk, with no trailing "/".
std::filesystem::path standardFolder(const std::filesystem::path& path) {
    // A trailing slash survives normalising as an empty file name, and taking the parent drops it:
    // "a/b/" becomes "a/b". The root is returned as it is, having no parent to fall back on.
    auto normal = path.lexically_normal();
    if (normal.has_filename() || normal == normal.root_path()) return normal;
    return normal.parent_path();
}

}  // namespace

bool isWebStoreCopy(std::string_view folder, std::string_view extensionID, const std::optional<std::string>& updateURL) {
    return updateURL && normalisedUpdateURL(*updateURL) == storeUpdateURL && folder == extensionID && isExtensionID(extensionID);
}

std::optional<std::filesystem::path> storeInstallDirectory(const Json* entry, std::string_view extensionID,
                                                           const std::filesystem::path& profileDirectory) {
    if (!isStoreInstall(entry) || !isExtensionID(extensionID)) return std::nullopt;
    auto path = ExtensionSettingsEntry::pathOf(entry);
    if (!path || path->empty()) return std::nullopt;
    const auto extensionsDir = standardFolder(profileDirectory / "Extensions");
    // A relative path is taken from the profile's Extensions folder. Normalising comes before the
    // parent check, so ".." parts are folded away first and can't hide where the path leads.
    const auto candidate = standardFolder(path->starts_with('/') ? std::filesystem::path(*path) : extensionsDir / *path);
    const auto idFolder = extensionsDir / std::string(extensionID);
    // The folder must sit directly under the ID's folder: "<id>/1.0_0" passes, while "<id>" itself
    // or "<id>/a/b" does not.
    if (candidate.parent_path() != idFolder) return std::nullopt;
    // A link inside the profile could lead out of it, the version folder's or `Extensions/<id>`
    // itself: the resolved folder must lie in the resolved profile's own `Extensions/<id>`.
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(candidate, error);
    if (error) return std::nullopt;
    // The profile directory may itself be reached through a link, so both sides are resolved
    // before they are compared.
    const auto resolvedProfile = std::filesystem::weakly_canonical(profileDirectory, error);
    if (error || standardFolder(resolved).parent_path() != standardFolder(resolvedProfile) / "Extensions" / std::string(extensionID))
        return std::nullopt;
    // The folder need not exist: `weakly_canonical` resolves the part that does and keeps the
    // rest, so callers must check before reading from it.
    return standardFolder(resolved);
}

std::vector<std::string> pendingProfiles(std::string_view folder, std::string_view extensionID, const ExtensionProfiles& scopes,
                                         const std::vector<std::string>& profiles,
                                         const std::function<Json(const std::string&)>& settings, const WebStoreRefusals& refused) {
    std::vector<std::string> pending;
    for (const auto& profile : profiles) {
        // Tested first, so settings are fetched only for profiles that load the folder.
        if (!scopes.loads(folder, profile)) continue;
        const Json entries = settings(profile);
        if (isStoreInstall(ExtensionSettingsEntry::entry(entries, extensionID))) continue;
        if (refused.isRefused(folder, profile)) continue;
        pending.push_back(profile);
    }
    return pending;
}

}  // namespace WebStoreInstalls

}  // namespace morvane
