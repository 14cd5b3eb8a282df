#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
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

namespace PageWindowStart {
struct Window {
    Rect frame;
    bool isInUse = false;
    bool isOnScreen = false;
    bool operator==(const Window&) const = default;
};
// Centred on the window the user is most likely looking at.
std::optional<Rect> frame(Size size, const std::vector<Window>& among);
}  // namespace PageWindowStart

enum class PageDialogPlacement { page, window, sliver, off };
namespace PageDialogPlacements {
inline constexpr double smallest = 40;
PageDialogPlacement of(Rect dialog, std::optional<Rect> page, Rect window);
}  // namespace PageDialogPlacements

struct PageInfoBar {
    static constexpr double height = 40;
    std::int64_t id = 0;
    std::string message;
    std::optional<std::string> ok, cancel, link;
    bool closeable = true;
    bool operator==(const PageInfoBar&) const = default;

    // From the engine's object: none without a numeric "id" or a non-empty "message".
    static std::optional<PageInfoBar> from(const Json& values);
    static double inset(const std::vector<PageInfoBar>& bars) { return static_cast<double>(bars.size()) * height; }
};

}  // namespace morvane
