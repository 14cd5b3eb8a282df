#include "MorvaneMac/Browser/MacTabCommands.h"

#include <algorithm>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane::MacTabCommands {

bool close(MacBrowser& browser) {
    if (browser.commandBar() == MacCommandBar::Mode::newTab) {
        browser.setCommandBar(std::nullopt);
        return true;
    }
    if (!browser.tabs().selected()) return false;
    browser.closeSelected();
    return true;
}

void reopenLastClosed(MacBrowser& browser) {
    const auto& tabs = browser.closedTabs().archive().tabs;
    if (tabs.empty()) return;
    const MacArchivedTab last = tabs.front();
    browser.closedTabs().remove(last.id);
    browser.reopen(last);
}

void selectNeighbour(MacBrowser& browser, int step) {
    const auto all = browser.tabs().all();
    if (all.empty()) return;
    const auto count = long(all.size());
    const auto selected = browser.tabs().selected();
    auto at = std::find_if(all.begin(), all.end(), [&](const MacTab& t) { return t.id == selected; });
    const long index = at == all.end() ? (step > 0 ? -1 : 0) : long(at - all.begin());
    browser.select(all[std::size_t(((index + step) % count + count) % count)].id);
}

std::string windowTitle(const MacBrowser& browser) {
    auto tab = browser.selectedTab();
    const std::string title = tab ? tab->displayTitle() : "";
    return title.empty() ? "Morvane" : title + " \u2014 Morvane";
}

}  // namespace morvane::MacTabCommands
