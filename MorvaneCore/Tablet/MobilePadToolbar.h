#pragma once
#include <string_view>

namespace morvane {

// The look of the tablet's page toolbar buttons. Points.
namespace MobilePadToolbar {

inline constexpr double glyphSize = 16;
inline constexpr double hoverTintOpacity = 0.06;
inline constexpr double pressedOpacity = 0.08;

// The share glyph sits visibly low in its box, so it is lifted.
inline double opticalOffset(std::string_view symbol) { return symbol == "square.and.arrow.up" ? -1.5 : 0; }
// Pressing wins over hovering.
inline double tileOpacity(double base, bool hovering, bool pressed) {
    if (pressed) return base + pressedOpacity;
    return hovering ? base + hoverTintOpacity : base;
}

}  // namespace MobilePadToolbar

}  // namespace morvane
