/*
 * Sorts a pointer position into a zone and feeds that zone to a small state machine that decides
 * whether the toolbar is shown. The zone test depends on the current shown state, since a visible
 * bar holds the pointer over a larger area than the strip that reveals it. Samples, ticks and a
 * loss of focus all end in one step function, which compares the caller's clock with a stored
 * start time and returns the deadline for the next look, or nothing when no wait is running.
 */
#include "MorvaneCore/Windows/ToolbarAutoHide.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace ToolbarAutoHide {

namespace {
bool inColumns(Point p, const Rect& card) { return p.x >= card.minX() && p.x <= card.maxX(); }
}  // namespace

bool inRevealStrip(Point p, const Rect& card, const Rect& container) {
    return inColumns(p, card) && p.y >= card.maxY() - revealInside && p.y <= container.maxY() + revealOutside;
}

bool inKeepZone(Point p, const Rect& card, const Rect& container, double barHeight) {
    return inColumns(p, card) && p.y >= card.maxY() - barHeight - leaveSlack && p.y <= container.maxY() + revealOutside;
}

bool hangsFromBar(const Rect& rect, const Rect& card, double barHeight) {
    return std::fabs(rect.maxY() - (card.maxY() - barHeight)) <= hangTolerance && rect.width < card.width - 40 && rect.maxX() > card.minX() &&
           rect.minX() < card.maxX();
}

// With the card's top at 800, the container's at 808 and a bar 40 high, y from 794 to 812 is
// strip, and the keep zone reaches down to 744. So y 770 is bar while shown but away while hidden.
Pointer classify(Point p, const Rect& card, const Rect& container, double barHeight, bool shown, const std::vector<Rect>& followers) {
    if (inColumns(p, card) && p.y >= card.maxY() - revealInside) {
        if (p.y <= container.maxY() + revealOutside) return Pointer::strip;
        if (!shown) return Pointer::away;
    } else if (!shown) {
        return Pointer::away;
    }
    if (inKeepZone(p, card, container, barHeight)) return Pointer::bar;
    if (std::any_of(followers.begin(), followers.end(), [&](const Rect& r) { return r.contains(p); })) return Pointer::bar;
    return Pointer::away;
}

}  // namespace ToolbarAutoHide

std::optional<double> ToolbarAutoHideTracker::sample(Pointer pointer, bool held, double at) {
    last_ = pointer;
    held_ = held;
    return step(at);
}

std::optional<double> ToolbarAutoHideTracker::tick(std::optional<bool> held, double at) {
    if (held) held_ = *held;
    return step(at);
}

std::optional<double> ToolbarAutoHideTracker::focus(bool focused, double at) {
    if (focused == focused_) return std::nullopt;
    focused_ = focused;
    if (focused) {
        bringOut();
        return std::nullopt;
    }
    return step(at);
}

std::optional<double> ToolbarAutoHideTracker::step(double now) {
    using namespace ToolbarAutoHide;
    if (shown_) {
        stripSince_.reset();
        if (last_ == Pointer::away && !held_ && !focused_) {
            // The start survives later calls, so repeated samples don't prolong the wait: away
            // since 10.0 hides at the first call from 10.35 on.
            if (!awaySince_) awaySince_ = now;
            const double deadline = *awaySince_ + hideDelay;
            if (now < deadline) return deadline;
            shown_ = false;
            awaySince_.reset();
            return std::nullopt;
        }
        awaySince_.reset();
        return std::nullopt;
    }
    awaySince_.reset();
    if (last_ == Pointer::strip) {
        if (!stripSince_) stripSince_ = now;
        const double deadline = *stripSince_ + revealDwell;
        if (now < deadline) return deadline;
        shown_ = true;
        stripSince_.reset();
        return std::nullopt;
    }
    stripSince_.reset();
    return std::nullopt;
}

}  // namespace morvane
