#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Settings/MacSettings.h"

namespace morvane {

std::string_view title(MobilePadSettingsSection);
std::string_view subtitle(MobilePadSettingsSection);
std::string_view symbol(MobilePadSettingsSection);
const std::vector<MobilePadSettingsSection>& allSettingsSections();

// The searchable settings of the tablet and Mac settings windows.
namespace MobilePadSettingsIndex {

struct Entry {
    std::string id;
    std::string title;
    MobilePadSettingsSection section = MobilePadSettingsSection::general;
    std::string card;
    std::vector<std::string> keywords;

    // "Agent and models › Claude key"
    std::string path() const;
    bool operator==(const Entry&) const = default;
};

using Group = std::pair<MobilePadSettingsSection, std::vector<Entry>>;

const std::vector<Entry>& entries();
// Every word of the query (lower-cased, diacritics ignored) in an entry's title, card or
// keywords; grouped by section in declaration order, title matches first within a group.
std::vector<Group> search(std::string_view query, const std::vector<Entry>& in);
inline std::vector<Group> search(std::string_view query) { return search(query, entries()); }
// "No settings match.", "1 setting matches. Return opens the first one." …
std::string summary(std::size_t count);

}  // namespace MobilePadSettingsIndex

}  // namespace morvane
