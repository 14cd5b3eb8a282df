/*
 * Times how long a drag stays over one row and places the window of a torn-off tab. over()
 * restarts the clock whenever the row changes, and remaining() reads the same clock without
 * changing it.
 */
#include "MorvaneCore/Sidebar/SidebarDragRules.h"

namespace morvane {

bool SidebarSplitHold::over(std::optional<UUID> row, double at) {
    if (!row) {
        row_.reset();
        return false;
    }
    // Entering a row at 10.0 gives false; the same row gives false at 10.4 and true at 11.0.
    if (row_ == row) return at - since_ >= delay;
    row_ = row;
    since_ = at;
    return false;
}

std::optional<double> SidebarSplitHold::remaining(double at) const {
    if (!row_) return std::nullopt;
    return std::max(0.0, since_ + delay - at);
}

Rect TabTearOff::frame(Size size, Point droppedAt, const Rect& visible) {
    const Rect s = visible.standardized();
    const Rect area{s.x + inset, s.y + inset, s.width - 2 * inset, s.height - 2 * inset};
    // Written as negated comparisons so that NaN also ends here, with the size unchanged and the
    // drop point as origin.
    if (!(area.width > 0) || !(area.height > 0)) return {droppedAt.x, droppedAt.y, size.width, size.height};
    const double width = std::min(size.width, area.width), height = std::min(size.height, area.height);
    // Raised to the near edge first, then lowered to the far one, so the far edge wins a tie.
    auto place = [](double centre, double length, double low, double high) {
        double v = centre - length / 2;
        if (v < low) v = low;
        if (v > high - length) v = high - length;
        return v;
    };
    return {place(droppedAt.x, width, area.x, area.x + area.width), place(droppedAt.y, height, area.y, area.y + area.height), width,
            height};
}

}  // namespace morvane
