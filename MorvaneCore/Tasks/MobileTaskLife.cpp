#include "MorvaneCore/Tasks/MobileTaskLife.h"

namespace morvane::MobileTaskLife {

Close close(const MobileTasks::State& state) { return state.isBusy() ? Close::askFirst : Close::now; }

bool agesOut(std::chrono::system_clock::time_point lastOpened, const MobileTasks::State& state,
             std::chrono::system_clock::time_point now) {
    using K = MobileTasks::State::Kind;
    if (state.kind != K::done && state.kind != K::stopped && state.kind != K::couldNotGoOn) return false;
    return std::chrono::duration<double>(now - lastOpened).count() > agesAfter;
}

Opens opens(const MobileAgentChats::Summary& summary, bool fromTask) {
    return fromTask || summary.isTask.value_or(false) ? Opens::task : Opens::panel;
}

}  // namespace morvane::MobileTaskLife
