/*
 * Holds the geometry around the page card, plus the reading of info bars from JSON. The margin
 * functions pass their input through clamped(), so callers may hand over a raw setting.
 * PageViewInsets::of() measures a view's distances to its host's edges and frame() turns such
 * distances back into a rectangle, both minding which way y grows. The window and dialog helpers
 * choose by a fixed order of tests, where the first match wins.
 */
#include "MorvaneCore/Page/PageCardLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace morvane {

// Rounds before clamping: 3.4 gives 3, 0.2 gives 1 and 12 gives 10. NaN and infinity give `zod`.
double PageMargin::clamped(double margin) {
    if (!std::isfinite(margin)) return zod;
    return std::clamp(std::round(margin), rangeMin, rangeMax);
}
double PageMargin::inset(double margin, bool fillsWindow) { return fillsWindow ? 0 : clamped(margin); }
// At least 5 even when the card fills the window and its inset is 0.
double PageMargin::revealInside(double margin, bool fillsWindow) { return std::max(inset(margin, fillsWindow), 5.0); }
// The corner shrinks with the distance from the window's corner but not below `base`: radius 16
// with margin 4 gives 12, and with margin 10 and base 8 it gives 8.
double PageMargin::cardRadius(double margin, double windowRadius, double base) { return std::max(base, windowRadius - clamped(margin)); }
double PageMargin::titleStrip(double margin, bool edgeToEdge) { return edgeToEdge ? 4 : clamped(margin) + 4; }
bool PageMargin::besideSidebar(double cardEdge, double margin, bool fillsWindow) {
    // The half point absorbs rounding: with a margin of 10, an edge at 10.5 is not beside the
    // sidebar, one at 11 is.
    return cardEdge > (fillsWindow ? 0.5 : clamped(margin) + 0.5);
}

std::optional<PageViewInsets> PageViewInsets::of(Rect f, bool superviewFlipped, Size clientSize) {
    const double W = std::floor(clientSize.width), H = std::floor(clientSize.height);
    // Written as a negated test so that NaN is refused too.
    if (!(f.width > 0 && f.height > 0 && W > 0 && H > 0)) return std::nullopt;
    PageViewInsets i;
    // Unflipped, y grows upwards, so the top gap is measured from maxY: height 88 at y 0 in a host
    // of 100 leaves 12 on top, flipped it leaves 12 below.
    i.top = superviewFlipped ? f.minY() : H - f.maxY();
    i.left = f.minX();
    i.bottom = H - i.top - f.height;
    i.right = W - f.maxX();
    if (!(i.top > -1 && i.left > -1 && i.bottom > -1 && i.right > -1)) return std::nullopt;
    // Flooring the client can make an edge slightly negative: a view 800.6 wide in a client 800.6
    // wide gives -0.6 on the right, which becomes 0.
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
    // The bound lies just under the largest 64-bit integer, so the cast stays in range.
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return std::to_string(static_cast<std::int64_t>(v));
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

}  // namespace

// The position is relative to the container: a frame at 0,10 of 800x590 in a container at 0,0 of
// 800x600 reads "at 0,10 800x590 in 800x600".
std::optional<std::string> PageViewFit::misfit(Rect frame, Rect container) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.5; };
    if (near(frame.minX(), container.minX()) && near(frame.minY(), container.minY()) && near(frame.maxX(), container.maxX()) &&
        near(frame.maxY(), container.maxY()))
        return std::nullopt;
    return "at " + number(frame.minX() - container.minX()) + "," + number(frame.minY() - container.minY()) + " " + number(frame.width) +
           "x" + number(frame.height) + " in " + number(container.width) + "x" + number(container.height);
}

std::optional<Rect> PageWindowStart::frame(Size size, const std::vector<Window>& among) {
    std::vector<const Window*> windows;
    for (const auto& w : among)
        if (!w.frame.isEmpty()) windows.push_back(&w);
    if (windows.empty()) return std::nullopt;
    const auto first = [&](auto pred) -> const Window* {
        auto it = std::ranges::find_if(windows, pred);
        return it == windows.end() ? nullptr : *it;
    };
    // Order of preference: in use and on screen, on screen, in use, then the first given. Windows
    // with empty frames were left out above.
    const Window* chosen = first([](const Window* w) { return w->isInUse && w->isOnScreen; });
    if (!chosen) chosen = first([](const Window* w) { return w->isOnScreen; });
    if (!chosen) chosen = first([](const Window* w) { return w->isInUse; });
    if (!chosen) chosen = windows.front();
    // Only the origin is rounded; the size is passed on as asked.
    return Rect{std::round(chosen->frame.midX() - size.width / 2), std::round(chosen->frame.midY() - size.height / 2), size.width,
                    size.height};
}

PageDialogPlacement PageDialogPlacements::of(Rect dialog, std::optional<Rect> page, Rect window) {
    // One short side is enough for a sliver, wherever the dialog lies.
    if (std::fabs(dialog.width) < smallest || std::fabs(dialog.height) < smallest) return PageDialogPlacement::sliver;
    const Point centre{dialog.midX(), dialog.midY()};
    // Tested before the window, so a centre inside both counts as the page.
    if (page && page->contains(centre)) return PageDialogPlacement::page;
    if (window.contains(centre)) return PageDialogPlacement::window;
    return PageDialogPlacement::off;
}

namespace {

std::optional<std::string> nonEmpty(const Json& values, const char* key) {
    auto it = values.find(key);
    // The type is checked first because get_ref throws on a value that is no string.
    if (it != values.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
    return std::nullopt;
}

}  // namespace

std::optional<PageInfoBar> PageInfoBar::from(const Json& values) {
    if (!values.is_object()) return std::nullopt;
    PageInfoBar bar;
    const auto id = values.find("id");
    if (id == values.end() || !id->is_number()) return std::nullopt;
    // Whole ids are read directly, as a double would lose digits above 2^53.
    if (id->is_number_integer()) bar.id = id->get<std::int64_t>();
    else {
        const double d = id->get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        // 7.9 becomes 7 and -7.9 becomes -7.
        bar.id = static_cast<std::int64_t>(d);  // toward zero
    }
    auto message = nonEmpty(values, "message");
    if (!message) return std::nullopt;
    bar.message = *message;
    bar.ok = nonEmpty(values, "ok");
    bar.cancel = nonEmpty(values, "cancel");
    bar.link = nonEmpty(values, "link");
    const auto closeable = values.find("closeable");
    // A boolean counts as it is and a number as true unless 0; anything else keeps the default of
    // true.
    if (closeable != values.end() && closeable->is_boolean()) bar.closeable = closeable->get<bool>();
    else if (closeable != values.end() && closeable->is_number()) bar.closeable = closeable->get<double>() != 0;
    return bar;
}

}  // namespace morvane
