#include "MorvaneCore/Page/MobilePageRecovery.h"

namespace morvane {

MobilePageRecovery::Action MobilePageRecovery::processEnded(bool onScreen, Date at) {
    if (onScreen) return tryReload(at);
    waiting_ = true;
    return Action::wait;
}

MobilePageRecovery::Action MobilePageRecovery::shown(Date at) { return waiting_ ? tryReload(at) : Action::nothing; }

MobilePageRecovery::Action MobilePageRecovery::tryReload(Date at) {
    waiting_ = false;
    // A reload exactly 60 seconds old still counts.
    std::erase_if(reloads_, [&](Date reload) { return at - reload > std::chrono::seconds(60); });
    if (int(reloads_.size()) >= reloadsPerMinute) return Action::giveUp;
    reloads_.push_back(at);
    return Action::reload;
}

}  // namespace morvane
