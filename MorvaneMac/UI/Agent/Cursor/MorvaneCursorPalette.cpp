/*
 * Turns an agent tint into fixed opaque colours for the arrow and the tag, and a fraction of a
 * turn into a rainbow colour. The tint lookups are plain tables, while the rainbow blends linearly
 * between neighbours in one shared list that is built on first use and never changes.
 */
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorPalette.h"

#include <cmath>

namespace morvane {

namespace {
StyleColor rgb(double r, double g, double b) { return StyleColor{r, g, b, 1}; }
StyleColor grey(double white) { return StyleColor{white, white, white, 1}; }
StyleColor mix(const StyleColor& a, const StyleColor& b, double f) {
    return StyleColor{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}
}  // namespace

StyleColor MorvaneCursorPalette::violet() { return rgb(0.48, 0.30, 0.86); }

std::pair<StyleColor, StyleColor> MorvaneCursorPalette::arrow(MobileAgentCursor::Tint tint) {
    using Tint = MobileAgentCursor::Tint;
    switch (tint) {
    case Tint::agent: return {rgb(0.36, 0.36, 0.98), rgb(0.62, 0.30, 0.90)};
    case Tint::blocked: return {rgb(0.98, 0.72, 0.10), rgb(0.96, 0.52, 0.05)};
    case Tint::done: return {rgb(0.13, 0.72, 0.40), rgb(0.05, 0.55, 0.30)};
    case Tint::failed: return {rgb(0.97, 0.35, 0.35), rgb(0.86, 0.15, 0.20)};
    case Tint::paused: return {grey(0.72), grey(0.60)};
    }
    // Reached only by a tint value outside the enumerators, which then looks like paused.
    return {grey(0.72), grey(0.60)};
}

StyleColor MorvaneCursorPalette::tag(MobileAgentCursor::Tint tint) {
    using Tint = MobileAgentCursor::Tint;
    switch (tint) {
    case Tint::agent: return violet();
    case Tint::blocked: return rgb(0.72, 0.42, 0.00);
    case Tint::done: return rgb(0.06, 0.50, 0.24);
    case Tint::failed: return rgb(0.80, 0.14, 0.18);
    case Tint::paused: return grey(0.95);
    }
    return violet();
}

const std::array<StyleColor, 9>& MorvaneRainbow::colors() {
    // The desktop's standard named colours.
    static const std::array<StyleColor, 9> list{
        rgb(1.00, 0.23, 0.19), rgb(1.00, 0.58, 0.00), rgb(1.00, 0.80, 0.00), rgb(0.20, 0.78, 0.35), rgb(0.35, 0.78, 0.98),
        rgb(0.00, 0.48, 1.00), rgb(0.69, 0.32, 0.87), rgb(1.00, 0.18, 0.33), rgb(1.00, 0.23, 0.19),
    };
    return list;
}

// A finite turn wraps into one lap, negatives included, and the nine colours span eight equal
// steps. A turn of -0.25 becomes 0.75, then 6 on the scale of eight, which is the seventh entry,
// purple.
StyleColor MorvaneRainbow::at(double turn) {
    const auto& list = colors();
    double u = turn - std::floor(turn);
    double m = u * double(list.size() - 1);
    auto i = std::size_t(std::floor(m));
    // Subtracting the floor of a tiny negative turn can round to exactly 1, and list[i + 1] would
    // then run past the end.
    if (i >= list.size() - 1) return list.back();
    return mix(list[i], list[i + 1], m - double(i));
}

}  // namespace morvane
