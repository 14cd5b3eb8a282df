/*
 * Holds the rows of two menus as tables built on first use and shared afterwards. The site menu
 * uses enum rows titled through their raw names, the reload menu plain string names that shown()
 * filters for developer mode.
 */
#include "MorvaneCore/Page/PageMenus.h"

namespace morvane {

// Titles are matched to rows by position in RawNames, so a new Row needs its text at the same
// place there.
std::string_view SiteMoreMenu::title(Row row) { return rawValue(row); }

const std::vector<std::vector<SiteMoreMenu::Row>>& SiteMoreMenu::groups() {
    static const std::vector<std::vector<Row>> list{{Row::clearCache, Row::clearCookies, Row::clearSiteData},
                                                    {Row::manageBoosts, Row::newBoost},
                                                    {Row::manageExtensions, Row::addExtension},
                                                    {Row::allSiteSettings}};
    return list;
}

const std::vector<std::vector<std::string>>& ReloadMenuRows::sections() {
    static const std::vector<std::vector<std::string>> list{
        {"reload", "hardReload"}, {"clearCookies", "clearCache", "clearSiteData"}, {"viewSource", "devTools"}};
    return list;
}

// Hides by exception: a name it does not know is shown.
bool ReloadMenuRows::shows(std::string_view row, bool developerMode) { return row != "clearSiteData" || developerMode; }

std::vector<std::vector<std::string>> ReloadMenuRows::shown(bool developerMode) {
    std::vector<std::vector<std::string>> out;
    for (const auto& section : sections()) {
        std::vector<std::string> rows;
        for (const auto& row : section)
            if (shows(row, developerMode)) rows.push_back(row);
        // A section left without rows is dropped, so callers never get an empty group. Outside
        // developer mode the sections have 2, 2 and 2 rows, within it 2, 3 and 2.
        if (!rows.empty()) out.push_back(std::move(rows));
    }
    return out;
}

}  // namespace morvane
