#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The margin around the page card, whole points from 1 to 10, and what follows from it.
namespace PageMargin {
inline constexpr double rangeMin = 1, rangeMax = 10;
inline constexpr double zod = 10;
double clamped(double margin);
double inset(double margin, bool fillsWindow);
double revealInside(double margin, bool fillsWindow);
double cardRadius(double margin, double windowRadius, double base);
double titleStrip(double margin, bool edgeToEdge);
bool besideSidebar(double cardEdge, double margin, bool fillsWindow);
}  // namespace PageMargin

// Where the engine's page view sits inside its host.
struct PageViewInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const PageViewInsets&) const = default;
    static constexpr PageViewInsets zero() { return {}; }
    // None for an empty frame or client, or a view that sticks out by a point or more.
    static std::optional<PageViewInsets> of(Rect chromiumFrame, bool superviewFlipped, Size clientSize);
    Rect frame(Rect bounds, bool flipped) const;
};

namespace PageViewFit {
// None when every edge lies within half a point of the container's; else "at x,y wxh in wxh".
std::optional<std::string> misfit(Rect frame, Rect container);
}

}  // namespace morvane
