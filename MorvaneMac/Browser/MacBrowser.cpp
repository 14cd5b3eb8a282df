#include "MorvaneMac/Browser/MacBrowser.h"

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"

namespace morvane {

std::shared_ptr<MacBrowser> MacBrowser::create(const std::filesystem::path& dataFolder) {
    return std::shared_ptr<MacBrowser>(new MacBrowser(dataFolder));
}

MacBrowser::MacBrowser(const std::filesystem::path& dataFolder)
    : tabs_(std::make_unique<Observed<MacTabs>>(this)),
      agentRuns_(std::make_unique<Observed<MacAgentRuns>>(this)),
      closedTabs_(dataFolder),
      padSettings_(std::make_unique<MacPadSettingsStore>(dataFolder)), dataFolder_(dataFolder), tabsFile_(dataFolder / "tabs.json") {
    tabs_->set(MacTabs::firstRun());
    if (auto bytes = tabsFile_.read()) {
        // A file that could not be read whole is kept before the first save replaces it.
        bool dropped = false;
        if (auto read = MacTabs::decode(*bytes, &dropped)) tabs_->set(std::move(*read));
        else dropped = true;
        if (dropped) tabsFile_.keepAsideBeforeWriting();
    }
    // The stores' own changes are changes of the browser for its readers.
    closedTabs_.changed().connect([this] { notify(); });
    padSettings_->changed().connect([this] { notify(); });
    library_.changed().connect([this] { notify(); });
    settingsChrome_.changed().connect([this] { notify(); });
    // Cut when the browser goes, so the cache never reaches a browser that is gone.
    faviconObserver_ = MacFavicons::shared().didChange().connect([this] {
        faviconRevision_.modify([](long& revision) { ++revision; });
        notify();
    });
}

MacBrowser::~MacBrowser() {
    saveTimer_.disconnect();
    faviconObserver_.disconnect();
    for (auto& [id, page] : pages_) page->close();
}

void MacBrowser::tabsChanged() { notify(); }

const MacTabs& MacBrowser::tabs() const { return tabs_->get(); }

std::optional<MacTab> MacBrowser::selectedTab() const { return tabs_->get().selectedTab(); }

std::optional<FileTabAddress> MacBrowser::selectedFileTab() const { return tabs_->get().selectedFileTab(); }

const MacAgentRuns& MacBrowser::agentRuns() const { return agentRuns_->get(); }

std::map<UUID, UUID> MacBrowser::agentTabs() const { return agentRuns_->get().agentTabs(); }

bool MacBrowser::assignTabs(const MacTabs& tabs) {
    if (tabs_->peek() == tabs) return false;
    tabs_->set(tabs);
    return true;
}

namespace {
// Stores a different value and reports whether it did; an equal one notifies nobody.
template <class T, class U>
bool assign(Observed<T>& property, U&& value) {
    if (property.peek() == value) return false;
    property.set(std::forward<U>(value));
    return true;
}
}  // namespace

void MacBrowser::setSearch(MobileSearch search) {
    if (assign(search_, std::move(search))) notify();
}

void MacBrowser::setAgentTab(std::optional<UUID> tab) {
    if (assign(agentTab_, tab)) notify();
}

void MacBrowser::changeAgentRuns(const std::function<void(MacAgentRuns&)>& change) {
    agentRuns_->modify(change);
    notify();
}

void MacBrowser::setTaskCloseAsked(std::optional<UUID> tab) {
    if (assign(taskCloseAsked_, tab)) notify();
}

void MacBrowser::setRailHosted(std::set<UUID> hosted) {
    if (assign(railHosted_, std::move(hosted))) notify();
}

void MacBrowser::setCommandBar(std::optional<MacCommandBar::Mode> mode) {
    if (assign(commandBar_, mode)) notify();
}

std::shared_ptr<MacPage> MacBrowser::page(UUID id) {
    if (auto it = pages_.find(id); it != pages_.end()) return it->second;
    auto tab = tabs_->get().tab(id);
    if (!tab) return nullptr;
    // The application's own pages are drawn by their own views.
    if (MacSettings::isSettings(tab->url) || MobileTaskLife::isOwnPage(tab->url)) return nullptr;
    auto page = MacPage::create(id, weak_from_this());
    pages_[id] = page;
    // A sent form's answer is not sent again on its own, nor loaded without its form: the
    // address shows, and Reload loads it.
    if (tab->posted) page->hold(tab->url);
    else if (!tab->url.empty() && tab->url != "about:blank") page->load(tab->url);
    return page;
}

void MacBrowser::select(UUID id) {
    tabs_->modify([&](MacTabs& list) { return list.select(id); });
    tabsChanged();
    page(id);
    scheduleSave();
}

void MacBrowser::closePage(UUID id) {
    auto it = pages_.find(id);
    if (it == pages_.end()) return;
    auto page = it->second;
    pages_.erase(it);
    page->close();
}

void MacBrowser::closeTabNow(UUID id) {
    archiveClosing({id});
    std::set<UUID> live;
    for (const auto& [pageID, page] : pages_) live.insert(pageID);
    tabs_->modify([&](MacTabs& list) { return list.close(id, [&](UUID t) { return live.contains(t); }); });
    tabsChanged();
    closePage(id);
    agentTabClosed(id);
    if (auto selected = tabs_->get().selected()) page(*selected);
    scheduleSave();
}

void MacBrowser::close(UUID id) {
    if (closeAsksFirst(id)) return;
    closeTabNow(id);
}

void MacBrowser::closeSelected() {
    if (auto selected = tabs_->get().selected()) close(*selected);
}

void MacBrowser::saveNow() {
    tabsFile_.write(tabs_->get().encoded());
}

void MacBrowser::scheduleSave() {
    saveTimer_.disconnect();
    // Only the last change of a burst writes; the timer dies with the browser.
    saveTimer_ = Glib::signal_timeout().connect([this] {
        saveNow();
        return false;
    }, unsigned(saveDelay.count()));
}

}  // namespace morvane
