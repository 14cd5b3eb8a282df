#include "MorvaneCore/Tablet/MobileFidget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace morvane::MobileFidget {

double launchSpeed(double angularVelocity) {
    if (std::isnan(angularVelocity)) return 0;
    return std::clamp(angularVelocity, -maximumSpeed, maximumSpeed);
}

Motion step(double angle, double speed, double elapsed) {
    const double dt = std::max(elapsed, 0.0);
    const double next = speed * std::exp(-dt / friction);
    return {angle + dt * (speed + next) / 2, next};
}

bool isSpinning(double speed) { return std::abs(speed) >= restSpeed; }

double restAngle(double from, double speed) {
    constexpr double turn = 2 * std::numbers::pi;
    const double turns = from / turn;
    return (speed >= 0 ? std::ceil(turns) : std::floor(turns)) * turn;
}

std::int64_t quarterTurns(double from, double to) {
    constexpr double quarter = std::numbers::pi / 2;
    const double crossed = std::abs(std::floor(to / quarter) - std::floor(from / quarter));
    // Past what a count can hold (or not a number at all) the answer is the largest count, or none.
    if (std::isnan(crossed)) return 0;
    if (crossed >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(crossed);
}

}  // namespace morvane::MobileFidget
