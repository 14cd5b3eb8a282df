/*
 * Works out the spacing around a page card, the insets of the engine's view in its host, and a
 * short text for a view that does not match its container. The margin functions go through
 * clamped, so a raw setting may be passed to them. Insets are taken from a frame with of and
 * turned back into one with frame, and both need the same flipped flag.
 */
#include "MorvaneCore/PageWindow/PageCardLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace morvane {

double PageMargin::clamped(double margin) {
    // NaN would pass through std::clamp unchanged, so it is caught here with the infinities.
    // Otherwise 7.4 gives 7 and 0.3 gives 1.
    if (!std::isfinite(margin)) return zod;
    return std::clamp(std::round(margin), rangeMin, rangeMax);
}
double PageMargin::inset(double margin, bool fillsWindow) { return fillsWindow ? 0 : clamped(margin); }
double PageMargin::revealInside(double margin, bool fillsWindow) { return std::max(inset(margin, fillsWindow), 5.0); }
// A window radius of 16 with a margin of 4 gives 12; with a margin of 10 and a base of 8 the base
// wins.
double PageMargin::cardRadius(double margin, double windowRadius, double base) { return std::max(base, windowRadius - clamped(margin)); }
double PageMargin::titleStrip(double margin, bool edgeToEdge) { return edgeToEdge ? 4 : clamped(margin) + 4; }
bool PageMargin::besideSidebar(double cardEdge, double margin, bool fillsWindow) {
    return cardEdge > (fillsWindow ? 0.5 : clamped(margin) + 0.5);
}

std::optional<PageViewInsets> PageViewInsets::of(Rect f, bool superviewFlipped, Size clientSize) {
    const double W = std::floor(clientSize.width), H = std::floor(clientSize.height);
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(f.width > 0 && f.height > 0 && W > 0 && H > 0)) return std::nullopt;
    PageViewInsets i;
    // Unflipped, y grows upward: with H 600 and a frame from y 8 to 588, top is 12 and bottom 8.
    i.top = superviewFlipped ? f.minY() : H - f.maxY();
    i.left = f.minX();
    i.bottom = H - i.top - f.height;
    i.right = W - f.maxX();
    if (!(i.top > -1 && i.left > -1 && i.bottom > -1 && i.right > -1)) return std::nullopt;
    // Runs after the check above, so it only evens out overhangs of less than a point.
    for (double* v : {&i.top, &i.left, &i.bottom, &i.right}) *v = std::max(std::round(*v), 0.0);
    return i;
}

Rect PageViewInsets::frame(Rect bounds, bool flipped) const {
    return {bounds.minX() + left, bounds.minY() + (flipped ? top : bottom), std::max(0.0, bounds.width - left - right),
            std::max(0.0, bounds.height - top - bottom)};
}

namespace {

// A whole number without a point, anything else with one decimal; "?" where neither fits.
std::string number(double v) {
    char buffer[64];
    if (!std::isfinite(v)) return "?";
    // The bound keeps the cast within the range of int64.
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return std::to_string(static_cast<std::int64_t>(v));
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

}  // namespace

std::optional<std::string> PageViewFit::misfit(Rect frame, Rect container) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.5; };
    if (near(frame.minX(), container.minX()) && near(frame.minY(), container.minY()) && near(frame.maxX(), container.maxX()) &&
        near(frame.maxY(), container.maxY()))
        return std::nullopt;
    return "at " + number(frame.minX() - container.minX()) + "," + number(frame.minY() - container.minY()) + " " + number(frame.width) +
           "x" + number(frame.height) + " in " + number(container.width) + "x" + number(container.height);
}

}  // namespace morvane
