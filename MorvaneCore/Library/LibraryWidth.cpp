/*
 * Shares a window's width between library and page.
 */
#include "MorvaneCore/Library/LibraryWidth.h"

#include <algorithm>
#include <cmath>

namespace morvane {

double LibraryWidth::sidebar(std::optional<double> spacesCards, double window) {
    // Keeps 509 for the page while it can: a window of 900 gives 391.
    if (!spacesCards) return std::min(std::max(window - pageMinimum, minimum), standard);
    return std::max(std::min(window - pageRoom, *spacesCards), standard);
}

double LibraryWidth::page(double window, double library, std::optional<double> tabSidebar, double inset) {
    // The wider result wins, so the narrower sidebar counts.
    return std::max(window - tabSidebar.value_or(inset) - inset, window - library - inset);
}

}  // namespace morvane
