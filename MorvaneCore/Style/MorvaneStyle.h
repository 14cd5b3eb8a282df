#pragma once
#include <array>

#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// The named colour tokens every view of the window paints with.
namespace MorvaneStyle {
extern const DynamicColor accent, accentText, accentStrong, accentSoft, card, cardInset, panelTint, panelStroke, bubble,
    chipFill, resultsFill, okFill, okText, warnFill, warnText;
extern const std::array<StyleColor, 5> rainbow;
// Text and line colour: #2A1E33 at the opacity when light, white at min(opacity × 1.02, 1) when dark.
DynamicColor ink(double opacity);
inline DynamicColor dynamic(StyleColor light, StyleColor dark) { return {light, dark}; }
}  // namespace MorvaneStyle

// The fixed colours of the window shell, the same in both appearances.
namespace PadShell {
extern const StyleColor violet, violetInk, violetText;
// Repeats its first colour so that a conic gradient over it closes without a seam.
extern const std::array<StyleColor, 6> rainbow;
}  // namespace PadShell

// Card and panel shadows.
inline constexpr std::uint32_t padShadowRGB = 0x2A1E33;

}  // namespace morvane
