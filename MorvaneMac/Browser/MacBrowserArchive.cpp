#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTaskLife.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

void MacBrowser::archiveClosing(const std::vector<UUID>& ids) {
    std::vector<MacTab> closing;
    for (auto id : ids)
        for (const auto& t : tabs_->get().tabs())
            if (t.id == id) {
                closing.push_back(t);
                break;
            }
    if (closing.empty()) return;
    // Each archived tab keeps its back and forward list, as the engine has it now, or as read at
    // launch for a tab whose page was never made.
    const Date at = now();
    for (const auto& [tab, entry] : closedTabs_.add(closing)) {
        std::optional<PageHistory> history;
        if (auto live = pages_.find(tab); live != pages_.end()) history = live->second->history(at);
        else if (auto stored = histories_.find(tab); stored != histories_.end()) history = stored->second;
        if (history) histories_.insert_or_assign(entry, std::move(*history));
    }
}

void MacBrowser::reopen(const MacArchivedTab& entry) {
    // A web page names its tab once it loads; a file tab has no page to do so, and keeps the
    // file's name it was archived with.
    const std::string title = MobileTaskLife::isOwnPage(entry.url) ? entry.title : "";
    auto tab = tabs_->modify([&](MacTabs& list) { return list.open(entry.url, title, std::nullopt, true, UUID::random()); });
    // The list stays with the entry too: reopening it again gives another tab the same list.
    if (auto stored = histories_.find(entry.id); stored != histories_.end()) histories_.insert_or_assign(tab.id, stored->second);
    tabsChanged();
    page(tab.id);
    scheduleSave();
}

}  // namespace morvane
