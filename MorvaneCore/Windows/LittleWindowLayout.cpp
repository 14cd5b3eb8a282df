/*
 * Places the little window's card, its bar and the move menu by measuring back from the maximum
 * edges. Card and bar sizes are limited to the space available before their positions are worked
 * out from them.
 */
#include "MorvaneCore/Windows/LittleWindowLayout.h"

namespace morvane {

namespace LittleCard {

Rect frame(const Rect& area) {
    const double w = std::min(area.width, size.width), h = std::min(area.height, size.height);
    // In an area from 0 to 500, x would be 500 - 20 - 490 = -10, so the minimum edge wins over the
    // margin.
    return {std::max(area.minX(), area.maxX() - margin - w), std::max(area.minY(), area.maxY() - margin - h), w, h};
}

Rect expanded(const Rect& card, Size wanted, const Rect& area) {
    const double w = std::max(0.0, std::min(area.width - 2 * margin, wanted.width));
    const double h = std::max(0.0, std::min(area.height - 2 * margin, wanted.height));
    return {std::max(area.minX(), std::min(area.maxX() - w, card.maxX() - w)), std::max(area.minY(), std::min(area.maxY() - h, card.maxY() - h)), w, h};
}

Bar barFrame(double height, const Rect& frame, double inset) {
    const double available = std::max(0.0, frame.height - 2 * inset);
    const double h = std::min(available, height);
    return {{frame.minX() + inset, frame.maxY() - inset - h, std::max(0.0, frame.width - 2 * inset), h}, height >= available};
}

}  // namespace LittleCard

namespace LittleMoveMenu {

double listHeight(int rows) { return rows <= 0 ? noResultsHeight : std::min(rows * rowHeight, maxListHeight); }

Rect frame(int rows, const Rect& area) {
    const double height = listHeight(rows) + headerHeight;
    return {area.maxX() - rightInset - width, area.maxY() - topInset - height, width, height};
}

double scrollOffset(int index, double offset, int rows) {
    const double content = rows * rowHeight, visible = listHeight(rows);
    const double maxOffset = std::max(0.0, content - visible);
    const double top = std::max(index, 0) * rowHeight;
    // Scrolls up when the row starts above the view, else down by just enough: with 10 rows at
    // offset 0, row 8 gives 368 + 46 - 350 = 64.
    double o = std::min(offset, top);
    if (o + visible < top + rowHeight) o = top + rowHeight - visible;
    return std::min(maxOffset, std::max(o, 0.0));
}

}  // namespace LittleMoveMenu

}  // namespace morvane
