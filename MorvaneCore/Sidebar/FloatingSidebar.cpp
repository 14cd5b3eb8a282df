/*
 * Decides when the floating sidebar slides in and out, and how it rests and springs. Points are
 * mirrored for a right-hand sidebar and then tested against strips along the left edge. Hiding is
 * ruled out wherever the reveal strip or the off-edge zone still applies, so these tests cannot
 * contradict each other. The two samplers carry state from one pointer sample to the next and need
 * times that do not run backwards.
 */
#include "MorvaneCore/Sidebar/FloatingSidebar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane {

namespace {

// The point as a left-side rule sees it.
Point leftSide(Point p, const Rect& in, SidebarSide side) {
    // In a rectangle from 0 to 1000, x = 990 becomes 10.
    if (side == SidebarSide::right) p.x = in.minX() + in.maxX() - p.x;
    return p;
}

bool withinHeight(Point p, const Rect& in) { return p.y >= in.minY() && p.y <= in.maxY(); }

double roundedHeld(double value, double low, double high) { return std::clamp(std::round(value), low, high); }

}  // namespace

namespace FloatingSidebarGeometry {

double rest(double pageMargin, bool fillsWindow) {
    if (fillsWindow || !std::isfinite(pageMargin)) return margin;
    // A page margin of 0 gives 1, 3 gives 3, and 8 is held to 5.
    return std::min(roundedHeld(pageMargin, 1, 10), margin);
}

double cornerRadiusFor(double rest, double cardInset, double cardRadius) {
    if (rest > cardInset) return cornerRadius;
    if (rest == cardInset) return cardRadius;
    // Each point nearer the edge than the card adds about 3.41 to the radius: rest 4, inset 5 and
    // radius 6 give 9.
    return std::min(std::floor(cardRadius + (cardInset - rest) * (2 + std::numbers::sqrt2)), cornerRadius);
}

double revealOvershoot(double sidebarWidth) {
    const double travel = sidebarWidth + margin;
    return travel * FloatingSidebarSpring::reveal(travel).overshoot();
}

bool shouldReveal(Point at, const Rect& in, bool edgeToEdge, SidebarSide side, double pageMargin) {
    const Point p = leftSide(at, in, side);
    const double depth = edgeToEdge ? revealInsideEdgeToEdge : !std::isfinite(pageMargin) ? revealInside : roundedHeld(pageMargin, 5, 10);
    return withinHeight(p, in) && p.x >= in.minX() - revealOutside && p.x <= in.minX() + depth;
}

bool isOffLeftEdge(Point at, const Rect& in, double sidebarWidth, SidebarSide side) {
    const Point p = leftSide(at, in, side);
    // At width 250 this covers 4 to 242 points beyond the edge.
    return withinHeight(p, in) && p.x < in.minX() - revealOutside && p.x >= in.minX() - (sidebarWidth - offEdgeShortfall);
}

bool shouldHide(Point at, const Rect& in, double sidebarWidth, unsigned pressedMouseButtons, bool edgeToEdge, SidebarSide side, double pageMargin) {
    if (pressedMouseButtons != 0) return false;
    if (shouldReveal(at, in, edgeToEdge, side, pageMargin) || isOffLeftEdge(at, in, sidebarWidth, side)) return false;
    const Point p = leftSide(at, in, side);
    // At width 250 the pointer may go 331 points in before the sidebar hides.
    return !in.contains(p) || p.x > in.minX() + sidebarWidth + margin + leaveSlack;
}

}  // namespace FloatingSidebarGeometry

double FloatingSidebarSpring::overshoot() const {
    const double h = damping / 2;
    // The square root and divisions below need a positive value.
    if (stiffness - h * h <= 0) return 0;
    const double w = std::sqrt(stiffness - h * h);
    const double e = (h - initialVelocity) / w;
    // Solves for the first moment the spring's velocity is zero. Motion starts at -1 from the
    // target, so the position at that turn is the overshoot. Adding pi skips a solution at or
    // before the start.
    double theta = std::atan(-initialVelocity / (w + h * e));
    if (theta <= 0) theta += std::numbers::pi;
    return std::max(0.0, -(std::cos(theta) + e * std::sin(theta)) * std::exp(-h * theta / w));
}

FloatingSidebarSpring FloatingSidebarSpring::reveal(double travel) {
    if (travel <= zodTravel) return zod();
    const double allowed = zodTravel * zod().overshoot();
    double low = 54, high = 2 * std::sqrt(1134.0);
    for (int i = 0; i < 40; ++i) {
        // Bisects between zod's damping, which overshoots too far for this travel, and critical
        // damping. Forty halvings shrink the range of about 13 to almost nothing.
        const double mid = (low + high) / 2;
        if (travel * FloatingSidebarSpring{1134, mid, 9.1}.overshoot() > allowed) low = mid;
        else high = mid;
    }
    return {1134, (low + high) / 2, 9.1};
}

bool FloatingSidebarStillPointer::moved(Point from, Point to) { return std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y)) >= slop; }

bool FloatingSidebarRevealDwell::sample(bool inStrip, double at) {
    if (!inStrip) {
        since.reset();
        return false;
    }
    // Time counts from the first sample in the strip; leaving it starts the count afresh.
    if (!since) since = at;
    return at - *since >= FloatingSidebarGeometry::revealDwell;
}

FloatingSidebarOffEdge::Step FloatingSidebarOffEdge::sample(Point point, const Rect& in, double sidebarWidth, SidebarSide side, double at) {
    using namespace FloatingSidebarGeometry;
    const bool off = isOffLeftEdge(point, in, sidebarWidth, side);
    // Must be read before fromWindow_ is overwritten. A pointer that turns up beyond the edge
    // without having just been in the window or its strip stays away.
    const bool wasIdle = !since_ && !fromWindow_;
    const Point p = leftSide(point, in, side);
    fromWindow_ = in.contains(p) || (withinHeight(p, in) && p.x >= in.minX() - revealOutside && p.x <= in.minX() + revealInside);
    if (!off || wasIdle) {
        since_.reset();
        return Step::away;
    }
    if (!since_) {
        since_ = at;
        moved_ = at;
    } else if (!(point == last_)) {
        moved_ = at;
    }
    last_ = point;
    // Either 0.085 s without movement or 0.15 s in total is enough, so a jittering pointer still
    // reveals.
    return at - *since_ >= offEdgeLongestWait || at - moved_ >= offEdgeRest ? Step::reveal : Step::waiting;
}

}  // namespace morvane
