#include "MorvaneCore/Tabs/MacTabs.h"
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
    if (!closing.empty()) closedTabs_.add(closing);
}

void MacBrowser::reopen(const MacArchivedTab& tab) { open(tab.url, std::nullopt, true); }

}  // namespace morvane
