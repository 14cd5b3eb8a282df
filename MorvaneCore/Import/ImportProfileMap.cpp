/*
 * Answers where imported profile data and extensions belong, and reads a space's profile folder
 * and a profile's default search engine from another browser's stored JSON. Input of an unexpected
 * shape gives none.
 */
#include "MorvaneCore/Import/ImportProfileMap.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::string ImportProfileMap::qorFolder(const std::optional<std::string>& source) const {
    if (source) {
        if (auto it = folders.find(*source); it != folders.end()) return it->second;
    }
    return std::string(defaultFolder);
}

bool ImportProfileMap::bindsProfiles() const {
    return std::ranges::any_of(folders, [](const auto& pair) { return pair.second != defaultFolder; });
}

// With "Profile 1" mapped to "Profile 3", an extension from "Profile 1" gives {"Profile 3"}. If
// "Profile 4" also exists and received nothing, `keepUnmapped` adds it.
std::optional<std::set<std::string>> ImportProfileMap::extensionProfiles(const std::vector<std::string>& sources,
                                                                         const std::vector<std::string>& allFolders,
                                                                         bool keepUnmapped) const {
    if (!bindsProfiles()) return std::nullopt;
    std::set<std::string> result;
    for (const auto& source : sources) result.insert(qorFolder(source));
    // Reached when `sources` is empty; none then means every profile, not no profile.
    if (result.empty()) return std::nullopt;
    if (keepUnmapped) {
        std::set<std::string> receiving;
        for (const auto& [source, folder] : folders) receiving.insert(folder);
        for (const auto& folder : allFolders)
            if (!receiving.contains(folder) && folder != defaultFolder) result.insert(folder);
    }
    // A set covering every folder is returned as none, the form callers read as every profile.
    if (std::ranges::all_of(allFolders, [&](const std::string& folder) { return result.contains(folder); })) return std::nullopt;
    return result;
}

std::optional<std::string> ImportProfileMap::zodProfileFolder(const nlohmann::json* stored) {
    if (!stored) return std::nullopt;
    const Json* custom = jsonMember(*stored, "custom");
    const Json* inner = custom ? jsonMember(*custom, "_0") : nullptr;
    const Json* name = inner ? jsonMember(*inner, "directoryBasename") : nullptr;
    if (!name || !name->is_string()) return std::nullopt;
    const auto& folder = name->get_ref<const std::string&>();
    // The prefix leaves out "Default"; refusing slashes and ".." keeps the result a single folder
    // name.
    if (!folder.starts_with("Profile ") || folder.find('/') != std::string::npos || folder.find("..") != std::string::npos)
        return std::nullopt;
    return folder;
}

std::optional<ChromiumSearchEngine> ProfileSearchEngine::engine(std::string_view preferencesFile) {
    auto prefs = parseJson(preferencesFile);
    if (!prefs || !prefs->is_object()) return std::nullopt;
    const Json* provider = jsonMember(*prefs, preferenceKeys[0]);
    if (!provider || !provider->is_object()) return std::nullopt;
    // The mirrored copy is tried only when the first key is missing, is no object or yields no
    // engine.
    for (std::string_view key : {preferenceKeys[1], mirroredKey}) {
        const Json* data = jsonMember(*provider, key);
        if (!data || !data->is_object()) continue;
        if (auto engine = ChromiumSearchEngine::fromTemplateURLData(*data)) return engine;
    }
    return std::nullopt;
}

}  // namespace morvane
