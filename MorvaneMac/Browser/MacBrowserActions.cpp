#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

void MacBrowser::perform(const MacCommandBar::Action& action, const Ask& ask) {
    using Case = MacCommandBar::Action::Case;
    setCommandBar(std::nullopt);
    switch (action.kind) {
    case Case::open: {
        auto selected = tabs_->get().selected();
        std::shared_ptr<MacPage> current = (!action.newTab && selected) ? page(*selected) : nullptr;
        if (current) {
            tabs_->modify([&](MacTabs& list) { return list.update(*selected, action.text, std::nullopt); });
            tabsChanged();
            // The user's own navigation takes the page back from a send hold the agent left on it.
            PageSendHold::letGo(current->webView());
            current->load(action.text);
            scheduleSave();
        } else {
            auto tab = tabs_->modify([&](MacTabs& list) { return list.open(action.text, "", std::nullopt, true, UUID::random()); });
            tabsChanged();
            page(tab.id);
            scheduleSave();
        }
        break;
    }
    case Case::switchTo: select(action.tab); break;
    case Case::ask:
        if (ask) ask(action.text);
        break;
    case Case::close: break;
    }
}

MacTab MacBrowser::open(const std::string& url, std::optional<UUID> opener, bool selectIt) {
    auto tab = tabs_->modify([&](MacTabs& list) { return list.open(url, "", opener, selectIt, UUID::random()); });
    tabsChanged();
    page(tab.id);
    if (opener && tabOpened) tabOpened(tab.id, *opener);
    scheduleSave();
    return tab;
}

void MacBrowser::openFromPage(const std::string& url, const UUID& opener, bool selectIt, MacPageLoadBy by) {
    if (by == MacPageLoadBy::user) {
        open(url, opener, selectIt);
        return;
    }
    // Opened blank, so the page's first load is asked for by whoever asked for the tab.
    const UUID id = open("", opener, selectIt).id;
    if (auto opened = page(id)) opened->load(url, by);
}

std::shared_ptr<MacPage> MacBrowser::openPopup(const MacPageConfiguration& configuration, const UUID& opener, bool selectIt) {
    auto tab = tabs_->modify([&](MacTabs& list) { return list.open("", "", opener, selectIt, UUID::random()); });
    tabsChanged();
    auto popup = MacPage::create(tab.id, weak_from_this(), configuration);
    pages_[tab.id] = popup;
    if (tabOpened) tabOpened(tab.id, opener);
    scheduleSave();
    return popup;
}

void MacBrowser::closeFromPage(const UUID& tab) {
    // The page has had its say: no second ask.
    if (closeAsksFirst(tab)) return;
    closeTabNow(tab);
}

void MacBrowser::pageChanged(const UUID& tab, const std::optional<std::string>& url, const std::optional<std::string>& title) {
    tabs_->modify([&](MacTabs& list) { return list.update(tab, url, title); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::pagePosted(const UUID& tab, bool posted) {
    const MacTab* shown = tabs_->get().find(tab);
    if (!shown || shown->posted == posted) return;
    tabs_->modify([&](MacTabs& list) { return list.update(tab, std::nullopt, std::nullopt, posted); });
    scheduleSave();
}

void MacBrowser::showAsking(const UUID& tab) {
    if (tabs_->get().selected() != tab && tabs_->get().tab(tab)) select(tab);
}

void MacBrowser::bumpPageRevision() {
    pageRevision_.modify([](long& revision) { ++revision; });
    notify();
}

void MacBrowser::openSettingsTab() {
    tabs_->modify([&](MacTabs& list) { return list.openSettings(UUID::random()); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::openSettings(const MacSettings::Opener& opener, std::optional<std::string> highlight) {
    settingsChrome_.setSection(MacSettings::sectionFor(opener, settingsChrome_.section()));
    const auto* site = std::get_if<MacSettings::OpenedFromSite>(&opener);
    settingsChrome_.setSite(site && !site->site.empty() ? std::optional(site->site) : std::nullopt);
    if (highlight) settingsChrome_.setHighlight(std::move(highlight));
    setCommandBar(std::nullopt);
    openSettingsTab();
}

std::shared_ptr<MacPage> MacBrowser::findablePage() {
    auto selected = tabs_->get().selected();
    if (!selected) return nullptr;
    if (tabs_->get().fileTab(selected)) return nullptr;
    return page(*selected);
}

void MacBrowser::addToFavorites(UUID id) {
    tabs_->modify([&](MacTabs& list) { return list.addToFavorites(id); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::removeFromFavorites(UUID id) {
    tabs_->modify([&](MacTabs& list) { return list.removeFromFavorites(id); });
    tabsChanged();
    scheduleSave();
}

void MacBrowser::clearToday() {
    auto clearable = tabs_->get().clearable();
    std::vector<UUID> ids;
    for (const auto& t : clearable) ids.push_back(t.id);
    archiveClosing(ids);
    tabs_->modify([&](MacTabs& list) { return list.clearToday(); });
    tabsChanged();
    for (auto id : ids) {
        closePage(id);
        agentTabClosed(id);
        answerCloseAsks(id, CloseAnswer::closed);
    }
    scheduleSave();
}

}  // namespace morvane
