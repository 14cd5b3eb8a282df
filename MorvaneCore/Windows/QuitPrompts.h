#pragma once
#include "MorvaneCore/Windows/MenuBarMode.h"

namespace morvane {

// The prompt a quit needs, and the state that keeps overlapping quit requests apart.
enum class QuitPrompt { none, confirmQuit, downloadsInProgress };
namespace QuitPrompts {
QuitPrompt on(MenuBarMode::QuitSource source, bool downloadsRunning, bool warnBeforeQuitting);
}

// A request that arrives while a prompt is up or quitting is under way starts no second prompt.
class QuitRequests {
public:
    enum class Request { fresh, asking, quitting };  // `fresh`: nothing under way, ask now

    Request begin();
    void answered(bool quit) { phase_ = quit ? Phase::quitting : Phase::idle; }
    void cancelled() { phase_ = Phase::idle; }

    bool operator==(const QuitRequests&) const = default;

private:
    enum class Phase { idle, asking, quitting };
    Phase phase_ = Phase::idle;
};

}  // namespace morvane
