#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Chats/MacChatSession.h"
#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

class MacTabs;

// A screenshot waiting for its tool step to be recorded.
struct MacPendingShot {
    std::string toolID;
    UUID chat;
    MacChatShot shot;
};

// The chats the agent controller holds: the sessions in memory, the one the panel shows,
// which chat each tab shows (kept in the chats folder's tabs.json), and the step
// screenshots kept per chat. Main thread only; the controller owns one and forwards to it.
class MacAgentChats : public Observable {
public:
    using Session = MacChatSession<JSONValue>;
    using Turn = Session::Turn;
    using Step = Turn::Step;

    // What it asks of the controller and the browser.
    struct Hooks {
        // The browser's tab list; a read under tracking observes it.
        std::function<const MacTabs&()> tabs;
        // Whether the chat has a live run.
        std::function<bool(UUID chat)> isRunning = [](UUID) { return false; };
        // Whether files wait in the chat's composer.
        std::function<bool(UUID chat)> hasPendingFiles = [](UUID) { return false; };
        // True when the tab is a task page, whose chat the task pages have then shown.
        std::function<bool(std::optional<UUID> tab)> showTaskChat = [](std::optional<UUID>) { return false; };
        std::function<void(UUID chat)> restoreChatFiles = [](UUID) {};
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    };

    // Makes the starting empty chat and shows it; reads nothing yet.
    MacAgentChats(MacChatStore store, Hooks hooks);
    ~MacAgentChats();
    MacAgentChats(const MacAgentChats&) = delete;
    MacAgentChats& operator=(const MacAgentChats&) = delete;

    Observed<std::map<UUID, Session>> sessions{this};
    Observed<UUID> displayedID{this};
    // Not observed.
    std::map<UUID, UUID> tabChats;
    std::optional<UUID> shownTab;
    std::vector<MacPendingShot> pendingShots;

    const MacChatStore& store() const { return store_; }

    // Reads tabs.json, shows the selected tab's chat in place of the starting one, and
    // starts watching the selection.
    void start();

    // The chat from memory, else from its file (then kept in memory); none when neither has it.
    const Session* loadChat(UUID chat);
    // Records that the tab shows the chat and saves the map, unless it says so already.
    void bind(UUID tab, UUID chat);
    // Drops the entries of tabs that are gone and writes tabs.json.
    void saveTabMap();
    // Shows the chat that belongs to the tab, or decides whether the shown chat may stay.
    void showChat(std::optional<UUID> tab);
    // Shows a new empty chat; the one shown before goes when it was never used.
    void displayFresh();
    // Removes a chat that was never used and that nothing refers to from memory.
    void dropIfEmpty(UUID chat);
    // Hands each change of the selected tab to showChat, on a later turn of the main loop.
    void watchSelection();

    // Applies a change to the chat in memory, making an empty one first when there is none.
    void update(UUID chat, const std::function<void(Session&)>& change);
    // The same on the chat's last turn, when it has one. Neither saves.
    void updateLast(UUID chat, const std::function<void(Turn&)>& change);

    // Step screenshots: <chats folder>/<chat>/shots/<UUID>.jpg.
    // Writes the picture under a fresh name; none when it could not be kept.
    std::optional<std::string> keepShot(std::string_view jpeg, UUID chat);
    // Puts the shot on its step in the chat's last turn, or keeps it pending until the step is there.
    void shot(const MacChatShot& shot, const std::string& toolID, UUID chat);
    void placePendingShots(UUID chat);
    // How the step's screenshot shows, asking the disk for its file each time.
    MobileAgentShots::Case shotCase(const Step& step, UUID chat) const;
    // Where a shot's file lies; none for a name that is not one plain file name.
    std::optional<std::filesystem::path> shotPath(UUID chat, std::string_view file) const;

private:
    Session emptyChat(UUID id) const;
    void selectionMayHaveChanged();

    MacChatStore store_;
    Hooks hooks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
