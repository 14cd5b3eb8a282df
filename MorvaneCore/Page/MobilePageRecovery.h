#pragma once
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// Reloads a page whose content process ended, at most three times in any 60 seconds, so a page
// that keeps ending its process does not reload in a loop.
class MobilePageRecovery {
public:
    enum class Action { reload, wait, giveUp, nothing };
    static constexpr int reloadsPerMinute = 3;

    Action processEnded(bool onScreen, Date at);
    Action shown(Date at);
    bool waiting() const { return waiting_; }
    bool operator==(const MobilePageRecovery&) const = default;

private:
    Action tryReload(Date at);
    bool waiting_ = false;
    std::vector<Date> reloads_;
};

}  // namespace morvane
