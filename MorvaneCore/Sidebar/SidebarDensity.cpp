/*
 * Turns row heights into a density and back, and keeps row and text sizes within their ranges, so
 * that a tile or corner can be worked out from a clamped height.
 */
#include "MorvaneCore/Sidebar/SidebarDensity.h"

#include <algorithm>
#include <cmath>

namespace morvane {

double tabHeight(SidebarDensity density) { return density == SidebarDensity::compact ? 32 : 40; }

SidebarDensity sidebarDensity(double tabHeight) {
    return !std::isfinite(tabHeight) || std::round(tabHeight) >= 40 ? SidebarDensity::zod : SidebarDensity::compact;
}

// There is one gap fewer than rows: three rows of 32 take 96 + 2 = 98.
double rowsHeight(double rowHeight, int rows) { return rows <= 0 ? 0 : rowHeight * rows + (rows - 1) * sidebarRowSpacing; }

namespace {
// The finite test comes first because std::clamp would hand NaN back unchanged.
double held(double value, double low, double high) { return std::isfinite(value) ? std::clamp(std::round(value), low, high) : high; }
}  // namespace

double TabSize::clampedHeight(double height) { return held(height, minHeight, zodHeight); }
double TabSize::clampedText(double text) { return held(text, minText, zodText); }

TabSize TabSize::make(double height, double text, bool narrow) { return {clampedHeight(height), clampedText(text), narrow}; }

double TabSize::tileHeight() const { return std::round(47 - (40 - rowHeight) * 1.375); }
double TabSize::rowCorner() const { return std::round(rowHeight * 0.25); }

}  // namespace morvane
