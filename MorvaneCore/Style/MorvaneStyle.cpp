/*
 * Defines the colour tokens as constants, pairing a light value with a dark one where the
 * appearance matters and using a single value for the shell. Only ink is computed on request,
 * because its opacity comes from the caller.
 */
#include "MorvaneCore/Style/MorvaneStyle.h"

#include <algorithm>

namespace morvane {

namespace {
StyleColor hex(std::uint32_t rgb, double opacity = 1) { return StyleColor::hex(rgb, opacity); }
StyleColor white(double opacity = 1) { return StyleColor::white(opacity); }
}  // namespace

namespace MorvaneStyle {
const DynamicColor accent{hex(0x7A4FD6), hex(0xA987F5)};
const DynamicColor accentText{hex(0x6A3FCB), hex(0xBFA3FF)};
const DynamicColor accentStrong{hex(0x5B36B0), hex(0xCDB6FF)};
// The light side is opaque while the dark side is the light accent at 26%, so there the surface
// beneath shows through.
const DynamicColor accentSoft{hex(0xF1EAFE), hex(0x7A4FD6, 0.26)};
const DynamicColor card{white(), hex(0x241C2B)};
const DynamicColor cardInset{hex(0xF7F4F9), white(0.06)};
const DynamicColor panelTint{white(0.74), hex(0x14101A, 0.62)};
const DynamicColor panelStroke{white(0.85), white(0.10)};
const DynamicColor bubble{hex(0x2A1E33), hex(0x3B2D48)};
const DynamicColor chipFill{white(0.90), white(0.10)};
const DynamicColor resultsFill{white(0.60), white(0.05)};
// Both status fills keep one hue across appearances and raise only its opacity when dark.
const DynamicColor okFill{hex(0x12A150, 0.12), hex(0x12A150, 0.22)};
const DynamicColor okText{hex(0x0E7A3C), hex(0x5FD08F)};
const DynamicColor warnFill{hex(0xF59E0B, 0.16), hex(0xF59E0B, 0.22)};
const DynamicColor warnText{hex(0x9A5B00), hex(0xF5B54A)};
const std::array<StyleColor, 5> rainbow{hex(0xFF6B6B), hex(0xFFB547), hex(0x4ADE9A), hex(0x4DA8FF), hex(0xB26BFF)};

// The cap matters from about 0.98 upwards: 0.5 becomes 0.51 when dark, while 1 stays 1 instead of
// 1.02.
DynamicColor ink(double opacity) { return {hex(0x2A1E33, opacity), white(std::min(opacity * 1.02, 1.0))}; }
}  // namespace MorvaneStyle

namespace PadShell {
const StyleColor violet = hex(0x7A4FD6);
const StyleColor violetInk = hex(0x6A3FCB);
const StyleColor violetText = hex(0x4B2FA0);
const std::array<StyleColor, 6> rainbow{hex(0xFF6B6B), hex(0xFFB547), hex(0x4ADE9A), hex(0x4DA8FF), hex(0xB26BFF), hex(0xFF6B6B)};
}  // namespace PadShell

}  // namespace morvane
