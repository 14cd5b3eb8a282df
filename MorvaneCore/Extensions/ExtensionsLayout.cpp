/*
 * Turns a flat list of extensions into titled sections of rows, and supplies small texts and lists
 * about sharing. Items are sorted once and then split into three groups, so each section inherits
 * the same order. Nothing is kept between calls: the sharing record, the profile list and the
 * display names all come in as arguments.
 */
#include "MorvaneCore/Extensions/ExtensionsLayout.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ExtensionsLayout {

namespace {

std::string shownName(const std::string& profile, const std::map<std::string, std::string>& names) {
    auto it = names.find(profile);
    return it == names.end() ? profile : it->second;
}

}  // namespace

std::vector<Section> sections(std::vector<Item> items, const SharedExtensions& shares, const std::vector<std::string>& allProfiles,
                              const std::map<std::string, std::string>& names) {
    std::vector<std::pair<std::string, Item>> keyed;
    for (auto& item : items) keyed.emplace_back(Text::lowercased(item.name), std::move(item));
    // Names that differ only in case tie on the first key, so the id decides and the result does
    // not depend on the input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.id < b.second.id;
    });
    std::vector<Section> result;
    Section sharedSection{{Kind::Case::shared, {}}, std::string(sharedTitle), {}};
    Section copies{{Kind::Case::qorCopies, {}}, std::string(qorCopiesTitle), {}};
    // These point into keyed, which must not grow or be reordered from here on.
    std::vector<const Item*> engineItems;
    for (const auto& [key, item] : keyed) {
        // Sharing is tested first, so a shared item gets one row here and none under the profiles,
        // even with installedByChrome set.
        if (shares.isShared(item.id)) sharedSection.rows.push_back({item.id, std::nullopt});
        else if (item.installedByChrome) engineItems.push_back(&item);
        else copies.rows.push_back({item.id, std::nullopt});
    }
    if (!sharedSection.rows.empty()) result.push_back(std::move(sharedSection));
    for (const auto& profile : allProfiles) {
        Section section{{Kind::Case::profile, profile}, shownName(profile, names), {}};
        // One item can give rows in several sections; an empty profiles set gives none.
        for (const Item* item : engineItems)
            if (!item->profiles || item->profiles->contains(profile)) section.rows.push_back({item->id, profile});
        if (!section.rows.empty()) result.push_back(std::move(section));
    }
    if (!copies.rows.empty()) result.push_back(std::move(copies));
    return result;
}

std::optional<std::string> homeLine(std::string_view id, const SharedExtensions& shares, const std::map<std::string, std::string>& names) {
    auto home = shares.home(id);
    if (!home) return std::nullopt;
    return "Settings and sign-in from " + shownName(*home, names);
}

std::vector<std::string> shareChecklist(const std::string& home, const std::vector<std::string>& allProfiles) {
    // The home leads even if allProfiles lacks it: home b with a, b, c gives b, a, c.
    std::vector<std::string> list{home};
    for (const auto& profile : allProfiles)
        if (profile != home) list.push_back(profile);
    return list;
}

}  // namespace morvane::ExtensionsLayout
