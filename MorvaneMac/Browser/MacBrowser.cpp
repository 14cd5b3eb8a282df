#include "MorvaneMac/Browser/MacBrowser.h"

#include <algorithm>

#include <gtkmm/widget.h>
#include <glibmm/main.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacTabListFile.h"

namespace morvane {

std::shared_ptr<MacBrowser> MacBrowser::create(const std::filesystem::path& dataFolder) {
    return std::shared_ptr<MacBrowser>(new MacBrowser(dataFolder));
}

MacBrowser::MacBrowser(const std::filesystem::path& dataFolder)
    : tabs_(std::make_unique<Observed<MacTabs>>(this)),
      agentRuns_(std::make_unique<Observed<MacAgentRuns>>(this)),
      closedTabs_(dataFolder),
      padSettings_(std::make_unique<MacPadSettingsStore>(dataFolder)), dataFolder_(dataFolder), tabsFile_(dataFolder / "tabs.json", maxTabsFileBytes) {
    tabs_->set(MacTabs::firstRun());
    if (auto bytes = tabsFile_.read()) {
        // A file that could not be read whole is kept before the first save replaces it.
        bool dropped = false;
        if (auto read = MacTabs::decode(*bytes, &dropped)) {
            tabs_->set(std::move(*read));
            histories_ = decodeTabHistories(*bytes);
        }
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
    if (!tab->title.empty()) page->keepTitleUntilItsPageShows();
    // A tab gets its back and forward list back before its first load. A sent form's answer is
    // not sent again on its own: its address is loaded afresh, as a plain page, after the entries
    // before it.
    auto stored = histories_.find(id);
    if (stored != histories_.end() && page->restore(stored->second, tab->url, tab->posted)) return page;
    if (!tab->url.empty() && tab->url != "about:blank") page->load(tab->url);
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
    answerCloseAsks(id, CloseAnswer::closed);
}

void MacBrowser::close(UUID id) {
    if (closeAsksFirst(id)) return;
    closeTabNow(id);
}

void MacBrowser::closeAsking(UUID id, std::function<void(CloseAnswer)> answered) {
    if (closeAsksFirst(id)) {
        if (answered) answered(CloseAnswer::stays);
        return;
    }
    // An ask already on the way takes this one along: the page is asked once.
    const bool asking = closeAsks_.contains(id);
    closeAsks_[id].push_back(std::move(answered));
    if (asking) return;
    auto it = pages_.find(id);
    if (it == pages_.end() || it->second->isClosed()) {
        closeTabNow(id);
        return;
    }
    std::weak_ptr<MacBrowser> weak = weak_from_this();
    std::weak_ptr<MacPage> asked = it->second;
    it->second->askToClose([weak, asked, id](bool mayClose) {
        auto self = weak.lock();
        if (!self) return;
        // The ask before quitting took this page's question over, and answers for it.
        if (!mayClose && self->closeAsksInLeave_.contains(id)) return;
        int presses = 0;
        if (self->closePresses_ && self->closePresses_->first == id) presses = std::exchange(self->closePresses_, std::nullopt)->second;
        if (!mayClose || !self->tabs_->get().tab(id)) {
            self->answerCloseAsks(id, CloseAnswer::stays);
            return;
        }
        // Presses made while the page answered are for the tabs selected after it, unless the
        // page put its question: the user has answered that one instead.
        auto page = asked.lock();
        if (page && page->askedTheUser()) presses = 0;
        self->closeTabNow(id);
        self->closeSelected(presses);
    });
}

void MacBrowser::answerCloseAsks(UUID id, CloseAnswer answer) {
    closeAsksInLeave_.erase(id);
    auto it = closeAsks_.find(id);
    if (it == closeAsks_.end()) return;
    auto answers = std::move(it->second);
    closeAsks_.erase(it);
    for (auto& each : answers)
        if (each) each(answer);
}

void MacBrowser::closeSelected(int presses) {
    while (presses-- > 0) {
        auto selected = tabs_->get().selected();
        if (!selected) return;
        if (closeAsks_.contains(*selected)) {
            // Its page is still answering an earlier press: this one waits for the tab selected
            // once it has gone, as if that page had answered at once.
            auto page = pages_.find(*selected);
            if (page != pages_.end() && page->second->isAskingTheUser()) return;  // the keys are the question's
            if (!closePresses_ || closePresses_->first != *selected) closePresses_ = std::pair(*selected, 0);
            closePresses_->second += presses + 1;
            return;
        }
        closeAsking(*selected);
    }
}

bool MacBrowser::focusSelectedPage() {
    auto selected = tabs_->get().selected();
    if (!selected) return false;
    auto it = pages_.find(*selected);
    if (it == pages_.end() || it->second->isClosed()) return false;
    Gtk::Widget* view = it->second->widget();
    // Only a view already in the window can take the keyboard.
    if (!view || !view->get_root() || !view->get_mapped()) return false;
    return view->grab_focus();
}

void MacBrowser::askPagesToLeave(std::function<void()> leave) {
    const int round = ++leaveRound_;
    struct Round {
        std::size_t waiting = 0;
        bool stayed = false;
        std::function<void()> leave;
        std::set<UUID> mayClose;  // of the tabs a close was asked for, those whose page may go
    };
    auto state = std::make_shared<Round>(Round{0, false, std::move(leave), {}});
    std::vector<std::pair<UUID, std::shared_ptr<MacPage>>> asked;
    for (const auto& [id, page] : pages_)
        if (!page->isClosed()) asked.emplace_back(id, page);
    state->waiting = asked.size();
    std::weak_ptr<MacBrowser> weak = weak_from_this();
    // Once the round ends, the closes asked for meanwhile learn how: the tab goes with the program,
    // or, as the user stayed on another page, it goes now as its page may.
    auto settle = [](MacBrowser& self, Round& state, bool leaving) {
        for (UUID id : std::exchange(state.mayClose, {})) {
            if (!self.closeAsksInLeave_.contains(id)) continue;
            if (leaving) self.answerCloseAsks(id, CloseAnswer::quitting);
            else if (self.tabs_->get().tab(id)) self.closeTabNow(id);
            else self.answerCloseAsks(id, CloseAnswer::stays);
        }
    };
    auto answered = [weak, state, round, settle](UUID id, bool mayClose) {
        auto self = weak.lock();
        // A newer round has asked again and answers for the closes it took over.
        if (!self || self->leaveRound_ != round) return;
        if (self->closeAsksInLeave_.contains(id)) {
            if (!mayClose) self->answerCloseAsks(id, CloseAnswer::stays);
            else if (!state->stayed) state->mayClose.insert(id);
            else if (self->tabs_->get().tab(id)) self->closeTabNow(id);  // the quit is off; the close goes on
            else self->answerCloseAsks(id, CloseAnswer::stays);
        }
        if (state->stayed) return;
        if (!mayClose) {
            state->stayed = true;
            settle(*self, *state, false);
            return;
        }
        if (--state->waiting != 0) return;
        const bool told = !state->mayClose.empty();
        settle(*self, *state, true);
        auto leave = std::exchange(state->leave, {});
        if (!leave) return;
        if (!told) return leave();
        // Whoever waited on a close hears how it ended before the program goes.
        Glib::signal_idle().connect_once(std::move(leave), Glib::PRIORITY_LOW);
    };
    if (asked.empty()) {
        if (state->leave) std::exchange(state->leave, {})();
        return;
    }
    // A close still waiting on its page is answered by this round: its page's question is put
    // again now, and the user's answer to it is the answer to both.
    for (const auto& [id, page] : asked)
        if (closeAsks_.contains(id)) closeAsksInLeave_.insert(id);
    for (const auto& [id, page] : asked) page->askToClose([answered, id](bool mayClose) { answered(id, mayClose); });
}

void MacBrowser::saveNow() {
    // Each tab's list is stored with it: a live page's as the engine has it now, else the one read
    // at launch for a tab whose page was never made. A list that did not change keeps the time
    // it was first saved, so a file saved again without changes reads the same.
    const Date at = now();
    for (const auto& [id, page] : pages_) {
        auto history = page->history(at);
        if (!history) continue;
        auto kept = histories_.find(id);
        if (kept != histories_.end()) {
            history->savedAt = kept->second.savedAt;
            if (*history == kept->second) continue;
            history->savedAt = at;
        }
        histories_.insert_or_assign(id, std::move(*history));
    }
    // A list stays while its tab is open or among the newest archived tabs.
    std::set<UUID> open;
    for (const auto& tab : tabs_->get().all()) open.insert(tab.id);
    std::vector<UUID> archived;
    for (const auto& entry : closedTabs_.archive().tabs) archived.push_back(entry.id);
    const auto kept = PageHistory::kept(open, archived);
    std::erase_if(histories_, [&](const auto& entry) { return !kept.contains(entry.first); });
    writeTabs(kept);
}

void MacBrowser::writeTabs(const std::set<UUID>& kept) {
    std::vector<std::pair<UUID, std::string>> archived;
    for (const auto& entry : closedTabs_.archive().tabs)
        if (kept.contains(entry.id)) archived.emplace_back(entry.id, entry.url);
    auto file = MacTabListFile::encoded(tabs_->get(), histories_, archived, {maxTabsFileBytes, shortAddressBytes, shortTitleBytes});
    // Past even the shortest form, the file last written stays: one the reader refuses would
    // cost the next start every tab.
    if (file) tabsFile_.write(file->bytes);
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
