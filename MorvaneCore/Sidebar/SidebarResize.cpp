/*
 * Mirrors sidebar geometry for the right side and turns a resize drag into widths. Each update
 * starts from the width at the drag's beginning, so translation is the total so far, not a step.
 */
#include "MorvaneCore/Sidebar/SidebarResize.h"

#include <cmath>

namespace morvane {

std::string_view toggleSymbol(SidebarSide side) { return side == SidebarSide::right ? "sidebar.right" : "sidebar.left"; }

Point place(SidebarSide side, Point point, const Rect& container) {
    if (side == SidebarSide::right) point.x = container.minX() + container.maxX() - point.x;
    return point;
}

Rect place(SidebarSide side, const Rect& rect, const Rect& container) {
    if (side != SidebarSide::right || std::isinf(rect.x) || std::isinf(rect.y)) return rect;
    Rect out = rect.standardized();
    // The mirrored right edge becomes the new left edge: x 0, width 240 in a container from 0 to
    // 1000 gives x 760.
    out.x = container.minX() + container.maxX() - rect.maxX();
    return out;
}

double cardMinX(SidebarSide side, const Rect& beside, double gap, double width) {
    return side == SidebarSide::right ? beside.minX() - gap - width : beside.maxX() + gap;
}

SidebarResize::Outcome SidebarResize::update(double translation, double speed) {
    const double proposed = std::round(startWidth_ + translation);
    if (proposed < hideBelow) {
        snapped_ = false;
        lastProposed_ = proposed;
        return Outcome::hide();
    }
    // Compares with the previous proposal, so it must run before that is replaced. A drag from 200
    // does not snap at 220 until it has reached 228.
    if (proposed == snapWidth || (lastProposed_ < snapWidth) != (proposed < snapWidth)) canSnap_ = true;
    const bool near = std::fabs(proposed - snapWidth) < snapReach;
    lastProposed_ = proposed;
    // Once snapped, speed no longer matters; only moving 14 or more away releases it.
    if (near && snapped_) return Outcome::to(snapWidth);
    snapped_ = false;
    if (near && canSnap_ && std::fabs(speed) < snapMaxSpeed) {
        snapped_ = true;
        return Outcome::to(snapWidth);
    }
    return Outcome::to(proposed <= SidebarWidth::minimum ? SidebarWidth::minimum : proposed > SidebarWidth::maximum ? SidebarWidth::maximum : proposed);
}

}  // namespace morvane
