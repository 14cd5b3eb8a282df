#include "MorvaneKit/Local/MCPAgentPresence.h"

#include <algorithm>
#include <cmath>

namespace morvane {

std::vector<MCPInputPlan::Move> MCPInputPlan::movement(Point from, Point to, double variation, double duration) {
    const int n = std::max(4, static_cast<int>(duration / 0.016));
    const double v = std::isfinite(variation) ? std::clamp(variation, 0.0, 1.0) : 0.0;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double d = std::hypot(dx, dy);
    const double bend = std::min(0.1 * d, 40.0) * (v - 0.5);
    const double scale = bend / std::max(d, 1.0);
    const Point control{(from.x + to.x) / 2 - dy * scale, (from.y + to.y) / 2 + dx * scale};
    std::vector<Move> steps;
    steps.reserve(n);
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double s = t * t * (3 - 2 * t);
        const double a = (1 - s) * (1 - s), b = 2 * s * (1 - s), c = s * s;
        steps.push_back({{from.x * a + control.x * b + to.x * c, from.y * a + control.y * b + to.y * c}, duration / n});
    }
    steps.back().point = to;
    return steps;
}

double MCPAgentPresence::glideDuration(double distance) { return std::clamp(distance / 2200 + 0.22, 0.3, 0.6); }

std::vector<MCPInputPlan::Move> MCPAgentPresence::watchedGlide(MCPInputPlan::Point from, MCPInputPlan::Point to, double variation) {
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    if (d < 2) return {{to, 0}};
    return MCPInputPlan::movement(from, to, variation, glideDuration(d));
}

}  // namespace morvane
