// The agent controller's task operations: opening, showing, starting and moving tasks, their
// state, and the facts of a task's rail.
#include <algorithm>

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MacTasks.h"
#include "MorvaneCore/Tasks/MobileTaskLife.h"
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

namespace {
bool hasTurns(const std::map<UUID, MacAgent::Session>& sessions, UUID chat) {
    auto it = sessions.find(chat);
    return it != sessions.end() && !it->second.turns.empty();
}
}  // namespace

void MacAgent::freshTaskChat(UUID chat) {
    update(chat, [&](Session& s) {
        s.title = std::string(MacChatTitle::empty);
        s.isTask = true;
    });
}

void MacAgent::saveShownIfUsed() {
    const UUID shown = displayedID();
    if (!isRunning(shown) && hasTurns(sessions(), shown)) save(shown);
}

bool MacAgent::openAsTask(UUID chat) {
    const Session* loaded = chats_.loadChat(chat);
    if (!loaded) return false;
    const bool fromTask = browser_->tabs().selectedTask().has_value();
    if (MobileTaskLife::opens(loaded->summary(), fromTask) == MobileTaskLife::Opens::panel) return false;
    if (displayedID() != chat) saveShownIfUsed();
    if (!loaded->isTask.value_or(false)) {
        update(chat, [](Session& s) { s.isTask = true; });
        if (!isRunning(chat) && hasTurns(sessions(), chat)) save(chat);
    }
    const std::string title = sessions().at(chat).title;
    const UUID tab = browser_->openTask(chat, title, true);
    bind(tab, chat);
    chats_.showChat(tab);
    chats_.shownTab = tab;
    return true;
}

bool MacAgent::showTaskChat(std::optional<UUID> tab) {
    if (!tab) return false;
    auto task = browser_->tabs().task(*tab);
    if (!task) return false;
    const UUID chat = task->chat;
    // A task page whose chat file is gone still gets a chat under its id.
    if (!chats_.loadChat(chat)) freshTaskChat(chat);
    if (auto bound = chats_.tabChats.find(*tab); bound == chats_.tabChats.end() || bound->second != chat) bind(*tab, chat);
    if (displayedID() != chat) {
        chats_.dropIfEmpty(displayedID());
        chats_.displayedID = chat;
        restoreChatFiles(chat);
    }
    return true;
}

MobileTasks::State MacAgent::taskState(UUID chat) const {
    if (auto live = liveRun(chat)) return MobileTasks::state(true, live->needs(), true, std::nullopt);
    bool asked = false;
    if (auto s = sessions().find(chat); s != sessions().end()) {
        asked = !s->second.turns.empty();
    } else {
        const auto& saved = savedHistory();
        asked = std::any_of(saved.begin(), saved.end(), [&](const auto& summary) { return summary.id == chat; });
    }
    const auto last = asked ? lastOutcome(chat) : std::nullopt;
    return MobileTasks::state(false, std::nullopt, asked, MacTasks::ended(last ? &*last : nullptr));
}

std::optional<MacChatOutcome> MacAgent::lastOutcome(UUID chat) const {
    if (auto s = sessions().find(chat); s != sessions().end()) {
        storedOutcomes_.erase(chat);
        if (s->second.turns.empty()) return std::nullopt;
        return s->second.turns.back().outcome;
    }
    // A chat of an earlier run is not in memory until shown: its file tells how it ended, once.
    auto known = storedOutcomes_.find(chat);
    if (known == storedOutcomes_.end()) {
        std::optional<MacChatOutcome> outcome;
        if (auto stored = store().load<JSONValue>(chat); stored && !stored->turns.empty()) outcome = stored->turns.back().outcome;
        known = storedOutcomes_.emplace(chat, std::move(outcome)).first;
    }
    return known->second;
}

UUID MacAgent::openTask(const std::string& title) {
    saveShownIfUsed();
    chats_.dropIfEmpty(displayedID());
    const UUID chat = UUID::random();
    freshTaskChat(chat);
    const UUID tab = browser_->openTask(chat, title, true);
    bind(tab, chat);
    chats_.displayedID = chat;
    chats_.shownTab = tab;
    return chat;
}

void MacAgent::startTask(const std::string& prompt) {
    const std::string text = Text::trimmingWhitespaceAndNewlines(prompt);
    if (text.empty()) return;
    openTask(MacChatTitle::title(text));
    send(text, std::nullopt);
}

bool MacAgent::ask(const std::string& text, MobileTasks::AskFrom from) {
    if (MobileTasks::startsTask(from)) {
        startTask(text);
        return false;
    }
    auto tab = currentTab();
    send(text, tab ? std::optional(tab->chip) : std::nullopt);
    return true;
}

void MacAgent::newTask() {
    std::optional<UUID> empty;
    for (const auto& tab : browser_->tabs().all())
        if (auto task = TaskAddress::fromURL(tab.url); task && taskState(task->chat).kind == MobileTasks::State::Kind::empty) {
            empty = tab.id;
            break;
        }
    if (auto choice = MobileTaskSidebar::newTask(empty); choice.select) browser_->select(*choice.select);
    else openTask("");
}

std::optional<UUID> MacAgent::taskOfPage(std::optional<UUID> page) const {
    if (!page) return std::nullopt;
    const MacTabs& tabs = browser_->tabs();
    if (tabs.task(*page)) return std::nullopt;
    const MacAgentRuns& runs = browser_->agentRuns();
    if (auto chat = runs.groupRun(*page))
        if (auto record = runs.runs.find(*chat); record != runs.runs.end())
            if (auto home = record->second.group.home; home && tabs.task(*home)) return home;
    auto bound = chats_.tabChats.find(*page);
    if (bound == chats_.tabChats.end()) return std::nullopt;
    return tabs.taskTab(bound->second);
}

void MacAgent::moveChat(bool panelVisible) {
    const auto selected = browser_->tabs().selected();
    const bool selectedIsTask = browser_->tabs().task(selected).has_value();
    const bool chatBeside = panelVisible && hasTurns(sessions(), displayedID()) && selected;
    auto choice = MobileTaskSidebar::moveChat(selectedIsTask, taskOfPage(selected), chatBeside);
    using K = MobileTaskSidebar::MoveChat::Kind;
    if (choice.kind == K::select) browser_->select(*choice.tab);
    else if (choice.kind == K::makeTask) moveToTask(displayedID(), *selected);
}

void MacAgent::moveToTask(UUID chat, UUID from) {
    update(chat, [](Session& s) { s.isTask = true; });
    if (!isRunning(chat)) save(chat);
    const UUID tab = browser_->openTask(chat, sessions().at(chat).title, false);
    if (isRunning(chat)) {
        const std::vector<UUID> keeping{from};
        browser_->changeAgentRuns([&](MacAgentRuns& runs) { runs.rehome(chat, tab, keeping); });
    }
    bind(tab, chat);
    browser_->select(tab);
}

MobileTaskRail::Rail MacAgent::taskRail(UUID chat) const {
    madeFiles_->load(chat);
    std::vector<std::vector<MacChatFile>> sent;
    if (auto s = sessions().find(chat); s != sessions().end())
        for (const auto& turn : s->second.turns) sent.push_back(turn.files.value_or(std::vector<MacChatFile>{}));
    const auto& made = madeFiles_->chats();
    auto index = made.find(chat);
    auto files = MacTasks::files(sent, index == made.end() ? nullptr : &index->second);

    const MacTabs& tabs = browser_->tabs();
    auto taskTab = tabs.taskTab(chat);
    if (!taskTab) return MobileTaskRail::rail({}, std::nullopt, false, std::nullopt, std::move(files), MobileTaskRail::liveCap);

    const MacAgentRuns& runs = browser_->agentRuns();
    std::vector<MobileTaskRail::Page> pages;
    std::optional<UUID> working;
    if (auto record = runs.runs.find(chat); record != runs.runs.end() && record->second.group.home == taskTab) {
        const MacAgentGroup& group = record->second.group;
        for (UUID id : group.tabs) {
            auto tab = tabs.tab(id);
            if (!tab) continue;
            auto page = browser_->pages().find(id);
            const bool loading = page != browser_->pages().end() && page->second->engineLoading();
            pages.push_back({id, tab->displayTitle(), false, true, group.visited.contains(id), loading, group.kept.contains(id)});
        }
        if (record->second.working && std::ranges::find(group.tabs, *record->second.working) != group.tabs.end())
            working = record->second.working;
    }
    std::optional<MobileTaskRail::Finished> finished;
    if (auto record = runs.finished.find(*taskTab); record != runs.finished.end()) {
        MobileTaskRail::Finished f;
        for (const auto& closed : record->second.closed) f.closed.push_back(closed.title);
        for (UUID id : record->second.kept)
            if (auto tab = tabs.tab(id)) f.kept.push_back({id, tab->displayTitle()});
        finished = std::move(f);
    }
    auto live = liveRun(chat);
    const bool needsYou = live && live->needs().has_value();
    return MobileTaskRail::rail(pages, working, needsYou, finished, std::move(files), MobileTaskRail::liveCap);
}

}  // namespace morvane
