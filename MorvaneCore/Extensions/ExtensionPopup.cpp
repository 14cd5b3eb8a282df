/*
 * Computes the outline and measures of a popup's frame and decides what picker presses do. The
 * results depend on the arguments alone, except for the picked index, which also follows the
 * picker's press counter.
 */
#include "MorvaneCore/Extensions/ExtensionPopup.h"

#include <algorithm>

namespace morvane {

namespace ExtensionPopupFrame {

Point lightCentre(int index) { return {18.0 + 23.0 * index, 17}; }

double pageCornerRadius(double windowRadius) { return std::max(windowRadius - 1, 0.0); }

OutlinePath pageOutline(const Rect& rect, double radius, bool bottomAtMinY) {
    const Rect r = rect.standardized();
    // Half the shorter side caps the radius so the two arcs cannot overlap, and a negative radius
    // becomes 0: in a 100 by 30 rectangle, 20 becomes 15.
    const double corner = std::max(std::min({radius, r.width / 2, r.height / 2}), 0.0);
    const double near = bottomAtMinY ? r.minY() : r.maxY();
    const double far = bottomAtMinY ? r.maxY() : r.minY();
    using K = OutlinePath::Element::Kind;
    return {{
        {K::move, {r.minX(), far}},
        {K::arcTo, {r.minX(), near}, {r.maxX(), near}, corner},
        {K::arcTo, {r.maxX(), near}, {r.maxX(), far}, corner},
        {K::line, {r.maxX(), far}},
        {K::close},
    }};
}

}  // namespace ExtensionPopupFrame

bool ExtensionPopupFocus::isDevTools(std::string_view title) { return title == "DevTools" || title.starts_with("DevTools - "); }

std::optional<int> ExtensionPicker::picked(int among) const {
    if (among <= 0) return std::nullopt;
    // The counter starts at 1, so with three extensions presses 1 to 4 pick 0, 1, 2 and 0.
    return ((presses_ - 1) % among + among) % among;
}

ExtensionPicker::Press ExtensionPicker::press(bool commandHeld, bool picking) {
    if (picking) return Press::step;
    return commandHeld ? Press::openPicking : Press::toggle;
}

bool ExtensionPicker::revealsSidebar(Press press, bool open, bool toolbarSliders, bool sidebarShown, bool contentFullscreen) {
    return press != Press::step && !open && !toolbarSliders && !sidebarShown && !contentFullscreen;
}

}  // namespace morvane
