#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"

#include <algorithm>

namespace morvane {

std::optional<std::string> MacBrowser::liveAddress(UUID id) const {
    auto it = pages_.find(id);
    if (it == pages_.end() || !it->second->webView()) return std::nullopt;
    const char* uri = webkit_web_view_get_uri(it->second->webView());
    if (!uri || !*uri) return std::nullopt;
    return std::string(uri);
}

void MacBrowser::endAgentRun(UUID chat, const std::function<void(UUID)>& closing) {
    agentRunStops.erase(chat);
    MacTabs snapshot = tabs_->get();
    auto isOpen = [&](UUID t) { return snapshot.find(t) != nullptr; };
    auto describe = [&](UUID t) -> std::optional<MacFinishedGroup::ClosedTab> {
        auto tab = snapshot.tab(t);
        if (!tab) return std::nullopt;
        std::string address = liveAddress(t).value_or(tab->url);
        if (address.empty() || address == "about:blank") return std::nullopt;
        return MacFinishedGroup::ClosedTab{address, tab->displayTitle()};
    };
    std::optional<MacAgentRuns::RunEnd> end;
    changeAgentRuns([&](MacAgentRuns& runs) { end = runs.end(chat, isOpen, snapshot.selected(), describe, now()); });
    if (!end) return;
    const auto& [group, ending] = *end;
    if (ending.selectHome && group.home) select(*group.home);
    for (auto id : ending.closing) {
        if (closeAsksFirst(id)) continue;
        if (closing) closing(id);
        closeTabNow(id);
    }
    if (!group.home) return;
    for (auto it = ending.kept.rbegin(); it != ending.kept.rend(); ++it) {
        tabs_->modify([&](MacTabs& list) { return list.place(*it, *group.home); });
        tabsChanged();
        scheduleSave();
    }
    auto finished = agentRuns_->get().finished.find(*group.home);
    if (finished == agentRuns_->get().finished.end()) return;
    // Forget the done line ten minutes on, unless a newer run's record replaced it.
    std::weak_ptr<MacBrowser> weak = weak_from_this();
    UUID home = *group.home, record = finished->second.id;
    Glib::signal_timeout().connect_seconds_once([weak, home, record] {
        auto browser = weak.lock();
        if (!browser) return;
        auto current = browser->agentRuns_->get().finished.find(home);
        if (current == browser->agentRuns_->get().finished.end() || current->second.id != record) return;
        browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.forgetFinished(browser->now()); });
    }, unsigned(MacFinishedGroup::reopenWindow));
}

void MacBrowser::agentTabClosed(UUID tab) {
    if (agentTab_.peek() == tab) setAgentTab(std::nullopt);
    std::vector<UUID> homeless;
    changeAgentRuns([&](MacAgentRuns& runs) { homeless = runs.tabClosed(tab); });
    for (auto chat : homeless)
        if (auto stop = agentRunStops.find(chat); stop != agentRunStops.end()) {
            auto action = stop->second;  // the stop may change the table
            action();
        }
}

void MacBrowser::toggleKeepAgentTab(UUID tab) {
    changeAgentRuns([&](MacAgentRuns& runs) { runs.toggleKeep(tab); });
}

void MacBrowser::reopenFinished(UUID home) {
    std::optional<MacFinishedGroup> finished;
    changeAgentRuns([&](MacAgentRuns& runs) { finished = runs.takeFinished(home); });
    if (!finished) return;
    for (auto it = finished->closed.rbegin(); it != finished->closed.rend(); ++it) {
        auto tab = open(it->url, std::nullopt, false);
        tabs_->modify([&](MacTabs& list) { return list.place(tab.id, home); });
        tabsChanged();
        scheduleSave();
    }
}

MacBrowser::CardPages MacBrowser::cardPages(std::optional<UUID> shown) {
    auto list = agentRuns_->get().behind(shown);
    std::erase_if(list, [&](UUID t) { return railHosted_.get().contains(t); });
    auto agentTab = agentTab_.get();
    if (agentTab && agentTab != shown && std::ranges::find(list, *agentTab) == list.end() && !railHosted_.get().contains(*agentTab))
        list.insert(list.begin(), *agentTab);
    CardPages result;
    if (shown)
        if (auto front = page(*shown)) result.front = front->webView();
    for (auto id : list)
        if (auto behind = page(id)) result.behind.push_back(behind->webView());
    return result;
}

}  // namespace morvane
