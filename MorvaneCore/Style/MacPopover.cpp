/*
 * Places a popover's card below its anchor, keeps it within the visible area, and widens that
 * frame to leave room for its shadow.
 */
#include "MorvaneCore/Style/MacPopover.h"

#include <algorithm>

namespace morvane::MacPopover {

Rect panelFrame(const Rect& anchor, const Size& size, const Placement& placement, const Rect& visible) {
    double x, gap;
    if (const auto* under = std::get_if<Under>(&placement)) {
        x = anchor.x + under->leading;
        gap = under->gap;
    } else {
        x = anchor.maxX() - size.width;
        gap = belowTrailingGap;
    }
    // y is the card's bottom edge: an anchor at 500, a gap of 14 and a height of 200 give 286.
    double y = anchor.y - gap - size.height;
    // The lower bound is applied last, so a card larger than the visible area keeps its left and
    // bottom edges on screen.
    x = std::max(visible.x, std::min(visible.maxX() - size.width, x));
    y = std::max(visible.y, std::min(visible.maxY() - size.height, y));
    return {x, y, size.width, size.height};
}

Rect windowFrame(const Rect& panel) {
    return {panel.x - shadowMargin, panel.y - shadowMargin, panel.width + 2 * shadowMargin, panel.height + 2 * shadowMargin};
}

}  // namespace morvane::MacPopover
