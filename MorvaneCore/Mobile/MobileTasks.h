#pragma once
#include <optional>

#include "MorvaneCore/Mobile/MobileAgentRuns.h"

namespace morvane {

namespace MobileTasks {
// The state of a task as its page and the close question see it.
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
}  // namespace MobileTasks

}  // namespace morvane
