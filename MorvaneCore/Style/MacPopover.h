#pragma once
#include <variant>

namespace morvane {

// Where a popover's card goes relative to its anchor and the visible screen area.
// Rectangles are in screen coordinates with y growing upwards.
namespace MacPopover {

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const Rect&) const = default;
};
struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Under {
    double leading = 0;  // card's left edge right of the anchor's left edge
    double gap = 0;      // card's top edge below the anchor's bottom edge
    bool operator==(const Under&) const = default;
};
struct BelowTrailing {
    bool operator==(const BelowTrailing&) const = default;
};
using Placement = std::variant<Under, BelowTrailing>;

inline constexpr double belowTrailingGap = 6;
inline constexpr double shadowMargin = 24;
inline constexpr Under siteInfo{-8, 14};

Rect panelFrame(const Rect& anchor, const Size& size, const Placement& placement, const Rect& visible);
Rect windowFrame(const Rect& panel);

}  // namespace MacPopover

}  // namespace morvane
