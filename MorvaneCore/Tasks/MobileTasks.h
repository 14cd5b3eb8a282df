#pragma once
#include <optional>
#include <string_view>

#include "MorvaneCore/Agent/MobileAgentRuns.h"

namespace morvane {

namespace MobileTasks {
// The state of a task as its page, its bar and its sidebar row show it; derived, never stored.
struct State {
    enum class Kind { needsYou, empty, working, done, stopped, couldNotGoOn };
    Kind kind = Kind::empty;
    std::optional<MobileAgentRuns::NeedsYou> needs;  // needsYou only

    static State needsYou(MobileAgentRuns::NeedsYou why) { return {Kind::needsYou, why}; }
    static State of(Kind kind) { return {kind, std::nullopt}; }
    // Working, or waiting for the user: closing the task's page asks first.
    bool isBusy() const { return kind == Kind::working || kind == Kind::needsYou; }
    bool operator==(const State&) const = default;
};

// Where a typed request to the agent comes from.
enum class AskFrom { commandBarNewTab, commandBarThisTab, newTabPage, panel };

// How a chat's last turn ended.
enum class Ended { done, stopped, failed };

// A request from the command bar for a new tab or from the new tab page opens a task page.
bool startsTask(AskFrom from);
// A live run decides first (a stale `needs` without one is ignored), then the last turn.
State state(bool running, std::optional<MobileAgentRuns::NeedsYou> needs, bool asked, std::optional<Ended> ended);
// Only pages that are no task page are offered to a chat as its tab.
bool attachesTab(std::string_view url);
// The side panel never shows beside a task page: the page carries its chat.
inline bool showsPanel(bool panelVisible, bool selectedIsTask) { return panelVisible && !selectedIsTask; }
}  // namespace MobileTasks

}  // namespace morvane
