/*
 * Places the header's buttons with the spans that take hits, and picks the colours of the "more"
 * menu. hitSpans builds on toggleX and navButtons, so it follows any change to their numbers.
 */
#include "MorvaneCore/Sidebar/SidebarHeader.h"

#include <algorithm>

namespace morvane {

namespace SidebarHeaderLayout {

// At width 240 the buttons start at 134, 168 and 202 and end at 234; at 200 they start at 110, 138
// and 166 and end at 194. Both leave 6 at the right.
std::vector<Button> navButtons(double width) {
    const bool narrow = isNarrow(width);
    const double size = narrow ? 28 : 32, step = narrow ? 28 : 34, first = width - (narrow ? 90 : 106);
    return {{first, size}, {first + step, size}, {first + 2 * step, size}};
}

double toggleX(double width, double afterLights, bool developer, double toggleSize) {
    const double anchor = developer ? width - 107 : navButtons(width).front().x;
    // The toggle sits at afterLights until that would bring it closer than 2 to the anchor; then
    // it moves left.
    return std::min(anchor - 2 - toggleSize, afterLights);
}

std::vector<Span> hitSpans(double width, double afterLights, bool developer) {
    const double toggle = toggleX(width, afterLights, developer, 32);
    std::vector<Span> out{{toggle - hitOutset, toggle + 32 + hitOutset}};
    for (const auto& b : navButtons(width)) out.push_back({b.x - hitOutset, b.x + b.size + hitOutset});
    return out;
}

}  // namespace SidebarHeaderLayout

namespace SidebarMoreMenu {

namespace {
double held(double v) { return std::clamp(v, 0.0, 1.0); }
// An input of 0 gives 0.13 and 1 gives about 0.56, so the highlight stands out from the fill even
// on black.
double lifted(double s) {
    double a = 0.15 * s;
    a = a + (s - a) * 0.41;
    a = a + (1 - a) * 0.13;
    return held(a);
}
}  // namespace

RGB fill(const RGB& s) { return {held(s.r * 0.15), held(s.g * 0.15), held(s.b * 0.15)}; }
RGB highlight(const RGB& s) { return {lifted(s.r), lifted(s.g), lifted(s.b)}; }

MenuTones tones(const SpaceTheme& theme, bool dark) {
    if (!dark) return MenuTones::fromTheme(theme, false);
    const RGB s = theme.shadedDark(), f = fill(s), h = highlight(s);
    return {f, h, h, RGB::white().mixed(f, 0.7), MenuTones::disabledInk, RGB::white()};
}

}  // namespace SidebarMoreMenu

}  // namespace morvane
