#include "MorvaneKit/Agent/CursorClock.h"

#include <chrono>

namespace morvane {

namespace {
class SystemCursorClock final : public CursorClock {
public:
    Task<void> wait(double seconds) override {
        if (seconds <= 0) co_return;
        const auto duration = std::chrono::duration<double>(seconds);
        (void)co_await sleepFor(duration);  // a cancelled wait simply ends
    }
};
}  // namespace

std::shared_ptr<CursorClock> CursorClock::system() {
    static const auto clock = std::make_shared<SystemCursorClock>();
    return clock;
}

}  // namespace morvane
