#pragma once
#include <array>
#include <utility>

#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// The agent cursor's fixed colours: the same in the light and the dark appearance.
namespace MorvaneCursorPalette {
StyleColor violet();
// The arrowhead's gradient: first colour at the top left, second at the bottom right.
std::pair<StyleColor, StyleColor> arrow(MobileAgentCursor::Tint tint);
// The tag's fill.
StyleColor tag(MobileAgentCursor::Tint tint);
}  // namespace MorvaneCursorPalette

// The rainbow of the cursor's glow, rainbow dot and outline: red, orange, yellow, green, cyan,
// blue, purple, pink and red again, so a full turn closes without a seam.
namespace MorvaneRainbow {
const std::array<StyleColor, 9>& colors();
// The colour at a fraction of the turn (0 and 1 are both red).
StyleColor at(double turn);
}  // namespace MorvaneRainbow

}  // namespace morvane
