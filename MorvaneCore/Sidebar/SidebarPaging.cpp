/*
 * Holds the rules for paging by an edge drag, measuring a slide, presenting the sidebar and timing
 * its motion. For an edge drag, the pointer position gives a direction, repeated timed updates
 * decide when to page, and the target lookup refuses to go past either end. Times come from the
 * caller, so nothing here reads a clock.
 */
#include "MorvaneCore/Sidebar/SidebarPaging.h"

#include <algorithm>
#include <cmath>

namespace morvane {

std::optional<SidebarEdgeDrag::Direction> SidebarEdgeDrag::direction(Point at, const Rect& sidebar) {
    if (sidebar.isEmpty() || at.y < sidebar.minY() || at.y > sidebar.maxY()) return std::nullopt;
    // Both bands include their bounds. A sidebar from x 0 to 240 gives next for 234 to 270 and
    // previous for -30 to 6. In one at most 12 wide the bands overlap, and next wins because it is
    // tested first.
    if (at.x >= sidebar.maxX() - inner && at.x <= sidebar.maxX() + outer) return Direction::next;
    if (at.x >= sidebar.minX() - outer && at.x <= sidebar.minX() + inner) return Direction::previous;
    return std::nullopt;
}

std::optional<int> SidebarEdgeDrag::target(int from, int count, Direction direction) {
    if (from < 0 || from >= count) return std::nullopt;
    const int to = direction == Direction::next ? from + 1 : from - 1;
    if (to < 0 || to >= count) return std::nullopt;
    return to;
}

std::optional<SidebarEdgeDrag::Direction> SidebarEdgeDrag::update(std::optional<Direction> direction, double at) {
    if (!direction) {
        held_.reset();
        return std::nullopt;
    }
    // Arriving at an edge or changing edges only starts the wait.
    if (!held_ || held_->direction != *direction) {
        held_ = Held{*direction, at};
        return std::nullopt;
    }
    if (at - held_->since >= delay) {
        // The next wait counts from this call, not from the ideal tick: arriving at 10 and firing
        // late at 10.75 puts the next page at 11.25 or later.
        held_->since = at;
        return direction;
    }
    return std::nullopt;
}

void SidebarSlidePage::record(const Rect& frame, bool drawn) {
    if (!drawn && isEmpty()) return;
    ++samples_;
    auto widen = [](std::optional<Range>& range, double edge) {
        if (!range) range = Range{edge, edge};
        else range = Range{std::min(range->lo, edge), std::max(range->hi, edge)};
    };
    widen(left_, frame.minX());
    widen(right_, frame.maxX());
}

Rect SidebarSlidePage::frame(const Rect& from, const Rect& to, double p) {
    return {from.x + p * (to.x - from.x), from.y + p * (to.y - from.y), from.width + p * (to.width - from.width), from.height + p * (to.height - from.height)};
}

SidebarPresentation SidebarPresentation::make(bool sidebarVisible, bool hasSelectedTab, bool folderPreviewOpen, bool pageFullscreen) {
    // With no sidebar, tab or fullscreen page the window would have nothing to show, so the
    // sidebar is held open and may not retract.
    if (!sidebarVisible && !hasSelectedTab && !pageFullscreen) return {Mode::heldOpen, false};
    return {sidebarVisible && !pageFullscreen ? Mode::docked : Mode::hidden, !folderPreviewOpen};
}

namespace SidebarMotion {

double progress(double elapsed, Curve c, double duration) {
    double t = elapsed / duration;
    // A zero duration at zero elapsed gives NaN, which the clamp would not remove. Positive
    // elapsed over zero is infinite and clamps to 1.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    auto bezier = [](double u, double p1, double p2) { return u * u * u + 3 * u * (1 - u) * (1 - u) * p1 + 3 * u * u * (1 - u) * p2; };
    double lo = 0, hi = 1;
    for (int i = 0; i < 50; ++i) {
        const double m = (lo + hi) / 2;
        // Bisection finds the curve parameter whose x equals t, and the result is y there. It
        // relies on x never falling, which holds while x1 and x2 lie in 0 to 1.
        if (bezier(m, c.x1, c.x2) < t) lo = m;
        else hi = m;
    }
    return bezier((lo + hi) / 2, c.y1, c.y2);
}

}  // namespace SidebarMotion

}  // namespace morvane
