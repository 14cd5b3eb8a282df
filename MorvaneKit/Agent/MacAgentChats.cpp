#include "MorvaneKit/Agent/MacAgentChats.h"

#include <algorithm>

#include <glibmm/main.h>

#include "MorvaneCore/Chats/MacChatTabMap.h"
#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Tabs/MacTabs.h"

namespace morvane {

namespace fs = std::filesystem;

MacAgentChats::MacAgentChats(MacChatStore store, Hooks hooks) : store_(std::move(store)), hooks_(std::move(hooks)) {
    Session first = emptyChat(UUID::random());
    UUID id = first.id;
    sessions.modify([&](auto& all) { all.emplace(id, std::move(first)); });
    displayedID = id;
}

MacAgentChats::~MacAgentChats() { *alive_ = false; }

MacAgentChats::Session MacAgentChats::emptyChat(UUID id) const {
    return Session::created(id, std::string(MacChatTitle::empty), hooks_.now());
}

void MacAgentChats::start() {
    tabChats = MacChatTabMap::load(store_.folder()).sessions;
    auto selected = hooks_.tabs().selected();
    if (auto chat = hooks_.tabs().chat(selected, tabChats); chat && loadChat(*chat)) {
        UUID starting = displayedID.peek();
        displayedID = *chat;
        if (starting != *chat) sessions.modify([&](auto& all) { all.erase(starting); });
        hooks_.restoreChatFiles(*chat);
    }
    shownTab = selected;
    hooks_.showTaskChat(selected);
    watchSelection();
}

const MacAgentChats::Session* MacAgentChats::loadChat(UUID chat) {
    if (auto it = sessions.peek().find(chat); it != sessions.peek().end()) return &it->second;
    auto stored = store_.load<JSONValue>(chat);
    if (!stored) return nullptr;
    const Session* kept = nullptr;
    sessions.modify([&](auto& all) { kept = &(all.insert_or_assign(chat, std::move(*stored)).first->second); });
    return kept;
}

void MacAgentChats::bind(UUID tab, UUID chat) {
    if (auto it = tabChats.find(tab); it != tabChats.end() && it->second == chat) return;
    tabChats[tab] = chat;
    saveTabMap();
}

void MacAgentChats::saveTabMap() {
    const MacTabs& tabs = hooks_.tabs();
    std::erase_if(tabChats, [&](const auto& entry) { return !tabs.find(entry.first); });
    (void)MacChatTabMap{tabChats, {}}.save(store_.folder());
}

void MacAgentChats::showChat(std::optional<UUID> tab) {
    if (hooks_.showTaskChat(tab)) return;
    if (tab) {
        if (auto chat = hooks_.tabs().chat(tab, tabChats); chat && loadChat(*chat)) {
            if (auto bound = tabChats.find(*tab); bound == tabChats.end() || bound->second != *chat) bind(*tab, *chat);
            if (displayedID.peek() != *chat) {
                dropIfEmpty(displayedID.peek());
                displayedID = *chat;
                hooks_.restoreChatFiles(*chat);
            }
            return;
        }
    }
    // A tab without a chat keeps the shown chat only while it is empty, idle and nobody else's.
    UUID shown = displayedID.peek();
    auto it = sessions.peek().find(shown);
    bool used = it != sessions.peek().end() && !it->second.turns.empty();
    bool bound = std::any_of(tabChats.begin(), tabChats.end(), [&](const auto& e) { return e.second == shown; });
    if (used || hooks_.isRunning(shown) || bound) displayFresh();
}

void MacAgentChats::displayFresh() {
    dropIfEmpty(displayedID.peek());
    Session fresh = emptyChat(UUID::random());
    UUID id = fresh.id;
    sessions.modify([&](auto& all) { all.emplace(id, std::move(fresh)); });
    displayedID = id;
}

void MacAgentChats::dropIfEmpty(UUID chat) {
    auto it = sessions.peek().find(chat);
    if (it == sessions.peek().end() || !it->second.turns.empty()) return;
    if (hooks_.isRunning(chat) || hooks_.hasPendingFiles(chat)) return;
    if (std::any_of(tabChats.begin(), tabChats.end(), [&](const auto& e) { return e.second == chat; })) return;
    sessions.modify([&](auto& all) { all.erase(chat); });
}

void MacAgentChats::watchSelection() {
    std::weak_ptr<bool> alive = alive_;
    withObservationTracking([&] { (void)hooks_.tabs(); },
                            [this, alive] {
                                // The change is not stored yet: look once it has been.
                                Glib::signal_idle().connect_once([this, alive] {
                                    auto token = alive.lock();
                                    if (!token || !*token) return;
                                    selectionMayHaveChanged();
                                });
                            });
}

void MacAgentChats::selectionMayHaveChanged() {
    auto selected = hooks_.tabs().selected();
    if (selected != shownTab) {
        shownTab = selected;
        showChat(selected);
    }
    watchSelection();
}

void MacAgentChats::update(UUID chat, const std::function<void(Session&)>& change) {
    sessions.modify([&](auto& all) {
        auto it = all.find(chat);
        if (it == all.end()) it = all.emplace(chat, emptyChat(chat)).first;
        change(it->second);
    });
}

void MacAgentChats::updateLast(UUID chat, const std::function<void(Turn&)>& change) {
    update(chat, [&](Session& s) {
        if (!s.turns.empty()) change(s.turns.back());
    });
}

std::optional<std::string> MacAgentChats::keepShot(std::string_view jpeg, UUID chat) {
    std::string name = MobileAgentShots::fileName(UUID::random());
    fs::path folder = store_.chatFolder(chat) / std::string(MobileAgentShots::folderName);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::nullopt;
    if (!writeFileAtomically(folder / name, jpeg)) return std::nullopt;
    return name;
}

void MacAgentChats::shot(const MacChatShot& shot, const std::string& toolID, UUID chat) {
    std::erase_if(pendingShots, [&](const MacPendingShot& p) { return p.toolID == toolID; });
    bool placed = false;
    updateLast(chat, [&](Turn& turn) { placed = turn.attachShot(shot, toolID); });
    if (!placed) pendingShots.push_back({toolID, chat, shot});
}

void MacAgentChats::placePendingShots(UUID chat) {
    const auto waiting = pendingShots;
    for (const auto& pending : waiting) {
        if (pending.chat != chat) continue;
        bool placed = false;
        updateLast(chat, [&](Turn& turn) { placed = turn.attachShot(pending.shot, pending.toolID); });
        if (placed) std::erase_if(pendingShots, [&](const MacPendingShot& p) { return p.toolID == pending.toolID; });
    }
}

std::optional<fs::path> MacAgentChats::shotPath(UUID chat, std::string_view file) const {
    // The name comes from a chat file, so it must stay inside the chat's shots folder.
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string_view::npos || file.find('\0') != std::string_view::npos)
        return std::nullopt;
    return store_.chatFolder(chat) / std::string(MobileAgentShots::folderName) / std::string(file);
}

MobileAgentShots::Case MacAgentChats::shotCase(const Step& step, UUID chat) const {
    bool exists = false;
    if (step.shot && step.shot->file)
        if (auto path = shotPath(chat, *step.shot->file)) {
            std::error_code error;
            exists = fs::is_regular_file(*path, error);
        }
    return step.shotCase(exists);
}

}  // namespace morvane
