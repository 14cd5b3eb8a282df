/*
 * Moves a value towards its target as a damped spring, and puts it exactly on the target once
 * distance and speed are both small.
 */
#include "MorvaneCore/Style/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane {

void Spring::snap(double value) {
    value_ = target_ = value;
    velocity_ = 0;
}

bool Spring::settled() const {
    // The tolerance grows with the target: at 300 the value rests within 0.3, at a speed below 3
    // per second.
    double scale = std::max(1.0, std::abs(target_));
    return std::abs(value_ - target_) < 1e-3 * scale && std::abs(velocity_) < 1e-2 * scale;
}

bool Spring::step(double dt) {
    if (settled()) {
        value_ = target_;
        velocity_ = 0;
        return false;
    }
    double omega = 2 * std::numbers::pi / std::max(parameters_.response, 1e-3);
    double stiffness = omega * omega, damping = 2 * parameters_.dampingFraction * omega;
    // Small fixed sub-steps keep the integration stable whatever the frame time.
    double remaining = std::clamp(dt, 0.0, 0.25);
    while (remaining > 0) {
        double h = std::min(remaining, 1.0 / 240);
        double acceleration = -stiffness * (value_ - target_) - damping * velocity_;
        // The velocity goes first and the new one moves the value; using the old one would add
        // energy to the swing.
        velocity_ += acceleration * h;
        value_ += velocity_ * h;
        remaining -= h;
    }
    if (settled()) {
        value_ = target_;
        velocity_ = 0;
        return false;
    }
    return true;
}

}  // namespace morvane
