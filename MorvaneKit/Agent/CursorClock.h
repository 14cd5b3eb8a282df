#pragma once
#include <memory>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// The time base of the agent cursor's waits, so its timing can be driven by hand in tests.
class CursorClock {
public:
    virtual ~CursorClock() = default;
    // Ends after `seconds` on a monotonic clock, or at once when the awaiting task is cancelled.
    virtual Task<void> wait(double seconds) = 0;

    // The main context's timers.
    static std::shared_ptr<CursorClock> system();
};

}  // namespace morvane
