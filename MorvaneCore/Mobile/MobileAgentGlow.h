#pragma once
#include <optional>

#include "MorvaneCore/Mobile/MobileAgentRuns.h"

namespace morvane {

namespace MobileAgentGlow {

// The glow input of a page: a run working in it (maybe waiting for the user, maybe taken
// over by the user), or a run that has ended there.
struct Run {
    enum class Kind { working, ended };
    Kind kind = Kind::ended;
    std::optional<MobileAgentRuns::NeedsYou> needs;  // working only
    bool takenOver = false;                          // working only

    static Run working(std::optional<MobileAgentRuns::NeedsYou> needs, bool takenOver) { return {Kind::working, needs, takenOver}; }
    static Run ended() { return {Kind::ended, std::nullopt, false}; }
    bool operator==(const Run&) const = default;
};

}  // namespace MobileAgentGlow

}  // namespace morvane
