/*
 * Works out which browsers can be imported from, how they are ordered, and which native messaging
 * folders go with them, from lists and tests the caller passes in. The imported ids live in
 * ImportedBrowsers: adding, migrated and from_json all build it through the one constructor that
 * drops repeats. Since ids is public, code that writes it directly has to keep that rule itself.
 */
#include "MorvaneCore/Import/ImportSources.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::vector<std::string> OtherBrowserData::offered(const std::vector<Browser>& catalogue, const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> out;
    for (const auto& b : catalogue)
        if (b.alwaysOffered || exists(b.folder)) out.push_back(b.id);
    return out;
}

std::vector<std::string> OtherBrowserData::nativeMessagingFolders(const std::vector<Browser>& catalogue, const std::vector<std::string>& imported,
                                                                  const std::vector<std::string>& system) {
    std::vector<const Browser*> browsers;
    // Walking the catalogue rather than the imported list gives catalogue order and drops imported
    // ids the catalogue doesn't have.
    for (const auto& b : catalogue)
        if (std::ranges::find(imported, b.id) != imported.end()) browsers.push_back(&b);
    std::ranges::stable_partition(browsers, [](const Browser* b) { return b->id == "chrome"; });
    std::vector<std::string> out;
    for (const Browser* b : browsers)
        if (b->nativeMessagingHosts) out.push_back(*b->nativeMessagingHosts);
    out.insert(out.end(), system.begin(), system.end());
    return out;
}

std::vector<std::string> ImportSourceList::ordered(const std::vector<std::string>& preference, const std::set<std::string, std::less<>>& available) {
    std::vector<std::string> out = preference;
    // With preference b, a, c and only a and c available, the result is a, c, b. An available id
    // that is not in preference is not added.
    std::ranges::stable_partition(out, [&](const std::string& id) { return available.contains(id); });
    return out;
}

ImportSourceList::Neighbours ImportSourceList::dockNeighbours(const std::optional<std::string>& defaultBrowser,
                                                              const std::set<std::string, std::less<>>& installed,
                                                              const std::function<bool(const std::string&)>& isQor,
                                                              const std::vector<std::string>& fallbacks) {
    auto eligible = [&](const std::string& id) { return installed.contains(id) && !isQor(id); };
    auto firstFallback = [&](const std::optional<std::string>& besides) -> std::optional<std::string> {
        // An empty besides differs from every id, so it excludes nothing.
        for (const auto& id : fallbacks)
            if (eligible(id) && id != besides) return id;
        return std::nullopt;
    };
    if (defaultBrowser && eligible(*defaultBrowser)) return {*defaultBrowser, firstFallback(defaultBrowser)};
    auto right = firstFallback(std::nullopt);
    // Fallbacks a, b, c with a not installed give b on the right and c on the left; with no right
    // there is no left either.
    return {right ? firstFallback(right) : std::nullopt, right};
}

ImportedBrowsers::ImportedBrowsers(std::vector<std::string> list) {
    for (auto& id : list)
        if (!contains(id)) ids.push_back(std::move(id));
}

bool ImportedBrowsers::contains(std::string_view id) const { return std::ranges::find(ids, id) != ids.end(); }

ImportedBrowsers ImportedBrowsers::adding(std::string_view id) const {
    // The id goes to the front even when already present: adding b to a, b gives b, a.
    std::vector<std::string> list{std::string(id)};
    for (const auto& other : ids)
        if (other != id) list.push_back(other);
    return ImportedBrowsers(std::move(list));
}

ImportedBrowsers ImportedBrowsers::migrated(const std::vector<std::string>& linkTargets, const std::vector<OtherBrowserData::Browser>& catalogue) {
    std::vector<std::string> list;
    for (const auto& b : catalogue) {
        if (!b.nativeMessagingHosts) continue;
        std::string folder = *b.nativeMessagingHosts;
        // Without the closing slash, a folder "/x/Hosts" would also match a link into
        // "/x/HostsOld/".
        if (!folder.ends_with('/')) folder += '/';
        if (std::ranges::any_of(linkTargets, [&](const std::string& target) { return target.starts_with(folder); })) list.push_back(b.id);
    }
    return ImportedBrowsers(std::move(list));
}

void to_json(nlohmann::json& j, const ImportedBrowsers& browsers) { j = browsers.ids; }

void from_json(const nlohmann::json& j, ImportedBrowsers& browsers) {
    auto ids = jsonDecode<std::vector<std::string>>(j);
    // Thrown before the assignment, so browsers keeps its old value on failure.
    if (!ids) throw JsonDecodingError("the imported browsers must be a list of names");
    browsers = ImportedBrowsers(std::move(*ids));
}

}  // namespace morvane
