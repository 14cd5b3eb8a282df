#pragma once
#include <cstdint>

// A flickable element that spins like a fidget spinner: angles in radians, speeds in radians
// per second, times in seconds.
namespace morvane::MobileFidget {

inline constexpr double friction = 1.4;  // the time in which the speed falls to 1/e of itself
inline constexpr double restSpeed = 1.2;
inline constexpr double maximumSpeed = 60;

struct Motion {
    double angle = 0;
    double speed = 0;
    bool operator==(const Motion&) const = default;
};

double launchSpeed(double angularVelocity);
// Exact exponential decay over the step; the angle moves by the mean of the two end speeds.
Motion step(double angle, double speed, double elapsed);
bool isSpinning(double speed);
// The whole turn the element finishes in the direction it spun.
double restAngle(double from, double speed);
// Quarter-turn marks crossed between the two angles, either way.
std::int64_t quarterTurns(double from, double to);

}  // namespace morvane::MobileFidget
