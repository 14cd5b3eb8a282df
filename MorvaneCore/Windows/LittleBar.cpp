/*
 * Turns scroll deltas into a back or forward swipe: begin() arms it, move() settles the axis once,
 * and end() reads the travel.
 */
#include "MorvaneCore/Windows/LittleBar.h"

#include <algorithm>
#include <cmath>

namespace morvane {

bool LittleBarSwipe::move(double dx, double dy, bool inverted) {
    if (axis_ == Axis::idle || axis_ == Axis::other) return false;
    const double sign = inverted ? 1 : -1;
    travelX_ += dx * sign;
    travelY_ += dy * sign;
    if (axis_ == Axis::sideways) return true;
    const double ax = std::fabs(travelX_), ay = std::fabs(travelY_);
    if (std::max(ax, ay) <= 6) return false;
    // Sideways must outweigh vertical by more than 1.2: 10 across with 8 down passes (9.6), with 9
    // down fails (10.8).
    axis_ = ay * 1.2 < ax ? Axis::sideways : Axis::other;
    return axis_ == Axis::sideways;
}

std::optional<LittleBarSwipe::Direction> LittleBarSwipe::end(bool cancelled) {
    const bool sideways = axis_ == Axis::sideways;
    axis_ = Axis::idle;
    if (!sideways || cancelled || std::fabs(travelX_) < distance) return std::nullopt;
    return travelX_ > 0 ? Direction::back : Direction::forward;
}

}  // namespace morvane
