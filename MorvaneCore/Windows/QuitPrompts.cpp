/*
 * Chooses the prompt for a quit and guards against overlapping requests: begin() leaves idle for
 * asking, and answered() or cancelled() must follow before another request counts as fresh.
 */
#include "MorvaneCore/Windows/QuitPrompts.h"

namespace morvane {

namespace QuitPrompts {

QuitPrompt on(MenuBarMode::QuitSource source, bool downloadsRunning, bool warnBeforeQuitting) {
    if (source == MenuBarMode::QuitSource::relaunch) return QuitPrompt::none;
    // Downloads outrank the warning setting when both are true.
    if (downloadsRunning) return QuitPrompt::downloadsInProgress;
    if (warnBeforeQuitting) return QuitPrompt::confirmQuit;
    return QuitPrompt::none;
}

}  // namespace QuitPrompts

QuitRequests::Request QuitRequests::begin() {
    switch (phase_) {
    case Phase::idle: phase_ = Phase::asking; return Request::fresh;
    case Phase::asking: return Request::asking;
    case Phase::quitting: return Request::quitting;
    }
    return Request::fresh;
}

}  // namespace morvane
