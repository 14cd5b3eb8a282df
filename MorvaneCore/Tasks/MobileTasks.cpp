/*
 * Derives a task's state from its run and its chat's last turn, and tells task pages from other
 * addresses.
 */
#include "MorvaneCore/Tasks/MobileTasks.h"

#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane::MobileTasks {

bool startsTask(AskFrom from) { return from == AskFrom::commandBarNewTab || from == AskFrom::newTabPage; }

State state(bool running, std::optional<MobileAgentRuns::NeedsYou> needs, bool asked, std::optional<Ended> ended) {
    // `needs` counts only during a run, and `asked` and `ended` only without one.
    if (running) return needs ? State::needsYou(*needs) : State::of(State::Kind::working);
    if (!asked) return State::of(State::Kind::empty);
    // A chat that was asked but has no recorded ending shows as done.
    if (!ended) return State::of(State::Kind::done);
    switch (*ended) {
    case Ended::done: return State::of(State::Kind::done);
    case Ended::stopped: return State::of(State::Kind::stopped);
    case Ended::failed: return State::of(State::Kind::couldNotGoOn);
    }
    return State::of(State::Kind::done);
}

bool attachesTab(std::string_view url) { return !TaskAddress::isTask(url); }

}  // namespace morvane::MobileTasks
