#pragma once
#include <vector>

namespace morvane {

// The steps of a pointer movement that a person can follow with the eye.
namespace MCPInputPlan {
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Move {
    Point point;
    double delay = 0;  // seconds before the next step
    bool operator==(const Move&) const = default;
};
// A curve bent to one side by `variation` (0 to 1), eased in and out, one step per 16 ms.
std::vector<Move> movement(Point from, Point to, double variation, double duration);
}  // namespace MCPInputPlan

namespace MCPAgentPresence {
// How long an agent's presence stays shown after its last call; the raw value is in seconds.
enum class Linger { five = 5, ten = 10, thirty = 30, minute = 60 };
inline constexpr Linger standardLinger = Linger::ten;

// Longer for longer distances, from 0.3 to 0.6 seconds.
double glideDuration(double distance);
std::vector<MCPInputPlan::Move> watchedGlide(MCPInputPlan::Point from, MCPInputPlan::Point to, double variation);
}  // namespace MCPAgentPresence

}  // namespace morvane
