/*
 * Merges the desktop's pinned tabs and this device's archived tabs into one list of rows with an
 * upper limit. Each source is filtered and sorted on its own, then both pass through one shared
 * step that drops repeated pages and stops at the limit. Pages are compared by
 * MobileSuggestions::pageKey, not by the raw address.
 */
#include "MorvaneCore/Tabs/MobileRecentTabs.h"

#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/Search/MobileSuggestions.h"

namespace morvane::MobileRecentTabs {

std::vector<Row> rows(const std::vector<MobileTab>& open, const std::vector<MobileTab>& archived,
                      const std::optional<SidebarDocument>& mac, int limit) {
    if (limit <= 0) return {};
    std::vector<MobileSpaces::TabPlace> desktop;
    if (mac)
        for (auto& place : MobileSpaces::tabsWithPlace(*mac))
            if (place.pinned && !place.tab->url.empty()) desktop.push_back(place);
    // Timed tabs first, latest first; the untimed keep their listed order after them.
    std::stable_sort(desktop.begin(), desktop.end(), [](const MobileSpaces::TabPlace& a, const MobileSpaces::TabPlace& b) {
        const auto& x = a.tab->timeLastActiveAt;
        const auto& y = b.tab->timeLastActiveAt;
        if (x && y) return *x > *y;
        return x.has_value() && !y.has_value();
    });

    // Only the closed tabs are checked against these keys; a desktop row stays even when its page
    // is open here.
    std::unordered_set<std::string> openKeys;
    for (const auto& tab : open)
        if (!tab.url.empty()) openKeys.insert(MobileSuggestions::pageKey(tab.url));
    std::vector<MobileTab> closed;
    for (const auto& tab : archived)
        if (!tab.isIncognito && !tab.url.empty() && !openKeys.contains(MobileSuggestions::pageKey(tab.url))) closed.push_back(tab);
    std::stable_sort(closed.begin(), closed.end(), [](const MobileTab& a, const MobileTab& b) { return a.lastActive > b.lastActive; });

    std::vector<Row> out;
    std::unordered_set<std::string> seen;
    // The first row for a page wins, and desktop rows are offered first: with a limit of 3 and
    // three distinct desktop pages, no closed tab gets in.
    auto keep = [&](Row row) {
        if (int(out.size()) >= limit) return;
        if (seen.insert(MobileSuggestions::pageKey(row.url)).second) out.push_back(std::move(row));
    };
    for (const auto& place : desktop) keep({MobileSpaces::tabTitle(*place.item, *place.tab), place.tab->url, Row::Mac{}});
    for (const auto& tab : closed) keep({tab.displayTitle(), tab.url, Row::Closed{tab.id}});
    return out;
}

}  // namespace morvane::MobileRecentTabs
