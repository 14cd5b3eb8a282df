/*
 * Stateless functions turn display rectangles and an aspect ratio into window frames and control
 * positions. Window sizes go through clamped, whose bounds sizeLimits repeats. With a list of
 * displays, an opening frame comes from a remembered placement or the default and then passes
 * through rest, which also settles dropped windows. rest picks a display, rescales the size for
 * it, and then either snaps to a corner found by landing or fits the frame inside. An empty result
 * from rest or landing means there is nothing to move.
 */
#include "MorvaneCore/Media/PictureInPictureLayout.h"

#include <cmath>
#include <set>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane::PictureInPictureLayout {
namespace {

double area(const Rect& r) { return r.isEmpty() ? 0 : std::abs(r.width * r.height); }
double overlap(const Rect& a, const Rect& b) { return area(a.intersection(b)); }
double aspectOf(Size s) { return s.width / (s.height <= 1 ? 1 : s.height); }

// The clamped size with the frame's left and top edges kept.
Rect anchored(double aspect, const Rect& r, const Rect& visible) {
    const Size s = clamped(aspect, r.width, visible);
    return {r.minX(), r.maxY() - s.height, s.width, s.height};
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

}  // namespace

bool hearsPointer(std::uint64_t options) { return (options & 0x3) != 0; }

double buttonCentreInset(double w) { return w < 280 ? 26 : w < 400 ? 30 : 32; }

// The steps at 280 and 400 match those in buttonCentreInset and should move together. At 280 the
// cluster is 68 + 2 * (10 + 46) = 180 wide; at 400 the wider gap makes it 208.
CentreControls centreControls(double w) {
    const bool large = w >= 280;
    return {large ? 44.0 : 28.0, large ? 68.0 : 52.0, large, 28, 46, w < 400 ? 10.0 : 24.0};
}

bool labelsBackToTab(double w) { return w >= 400; }

TopBar topBar(double w, double s, std::optional<double> backWidth, double addressWidth) {
    const double i = buttonCentreInset(w);
    const double top = i - s / 2;
    TopBar bar;
    bar.back = {i - s / 2, top, backWidth.value_or(s), s};
    bar.close = {w - i - s / 2, top, s, s};
    bar.minimize = {bar.close.x - 6 - s, top, s, s};
    if (addressWidth > 0) {
        // The address is centred on the window, so the tighter side sets the room for both halves.
        // With w 400 and s 24, minimize starts at 326 and back ends at 44, so half is min(126,
        // 156) - 8 = 118 and the address gets at most 236. A wide back button can make half
        // negative, which the 24 minimum below also turns away.
        const double half = std::min(bar.minimize.x - w / 2, w / 2 - bar.back.maxX()) - 8;
        const double width = std::min(2 * half, addressWidth);
        if (width >= 24) bar.address = Rect{w / 2 - width / 2, i - 11, width, 22};
    }
    return bar;
}

std::string address(std::string_view text) {
    auto url = URL::parse(text);
    if (!url) return "";
    if (url->isFileURL()) return "File on your device";
    return url->host().value_or("");
}

// The aspect must be above zero, since the height is derived from the width. The smallest width
// meets both minimums: aspect 2 needs 252 for a height of 126, while aspect 1 is held at 224.
Size clamped(double a, double wanted, const Rect& v) {
    const double minWidth = std::max(126 * a, 224.0);
    const double maxWidth = std::max(std::floor(v.width), 224.0);
    const double maxHeight = std::max(std::floor(v.height), 126.0);
    double w = std::max(wanted, minWidth);
    w = std::min(w, maxWidth);
    w = std::min(w, a * maxHeight);  // last, so a very low display wins over the smallest width
    w = std::round(w);
    return {w, std::round(w / a)};
}

// Only the smallest size follows the aspect ratio; the largest is the plain display bound on each
// axis. The numbers must agree with clamped, or a size allowed here would be changed there.
std::pair<Size, Size> sizeLimits(double a, const Rect& v) {
    const double minWidth = std::max(126 * a, 224.0);
    return {{minWidth, std::round(minWidth / a)}, {std::max(std::floor(v.width), 224.0), std::max(std::floor(v.height), 126.0)}};
}

// Places the window in the top right corner, as y points up. A visible height of 1000 at 16:9
// wants a height of about 406, so the width becomes 722 if the display has room for it.
Rect defaultFrame(double a, const Rect& v) {
    const Size s = clamped(a, std::round(a * (v.height * defaultHeightFraction)), v);
    return {v.maxX() - edgeMargin - s.width, v.maxY() - edgeMargin - s.height, s.width, s.height};
}

Rect initialFrame(double a, const Rect& v, const std::optional<Rect>& remembered) {
    if (remembered && !remembered->isEmpty() && remembered->intersects(v)) return anchored(a, *remembered, v);
    return defaultFrame(a, v);
}

Rect rememberedFrame(double a, const std::vector<Display>& displays, const Display& current, const std::optional<Placement>& p) {
    if (!p || p->frame.isEmpty()) return defaultFrame(a, current.visible);
    if (p->display) {
        // The display is known to be set here, so a listed display without an id never matches.
        auto d = std::ranges::find_if(displays, [&](const Display& x) { return x.id == p->display; });
        if (d == displays.end()) return defaultFrame(a, current.visible);
        Rect moved = p->frame;
        // The shift follows the display's left and top edges, the same edges anchored keeps. If
        // the display went from x 0 to x 1440, the window moves 1440 to the right with it.
        if (p->displayFrame) {
            moved.x += d->frame.minX() - p->displayFrame->minX();
            moved.y += d->frame.maxY() - p->displayFrame->maxY();
        }
        // The display still exists but the old spot is off it, so the default goes on that display
        // and not on the current one.
        if (moved.isEmpty() || !moved.intersects(d->visible)) return defaultFrame(a, d->visible);
        return anchored(a, moved, d->visible);
    }
    // Without a display id, the visible area sharing most with the frame is chosen. An equal
    // overlap keeps the earlier display.
    const Display* best = nullptr;
    double bestArea = 0;
    for (const auto& d : displays)
        if (const double o = overlap(p->frame, d.visible); !best || o > bestArea) {
            best = &d;
            bestArea = o;
        }
    if (best && bestArea > 0) return anchored(a, p->frame, best->visible);
    return defaultFrame(a, current.visible);
}

Rect initialFrame(double a, const std::vector<Display>& displays, const Display& current, const std::optional<Placement>& remembered) {
    const Rect r = rememberedFrame(a, displays, current, remembered);
    // rest finds no display in an empty list and would leave the frame unchecked, so the current
    // display stands in.
    const std::vector<Display> list = displays.empty() ? std::vector<Display>{current} : displays;
    if (auto resting = rest(r, std::nullopt, list)) return resting->frame;
    return r;
}

// Compares whole display frames, not visible areas. Equal overlaps are settled by the distance
// from the window's centre, so a window off every display still gets the nearest one. Only an
// empty list gives no result.
std::optional<Display> display(const Rect& r, const std::vector<Display>& displays) {
    const Display* best = nullptr;
    double bestArea = 0, bestDistance = 0;
    const Point centre{r.midX(), r.midY()};
    for (const auto& d : displays) {
        const double o = overlap(r, d.frame), far = distance(centre, d.frame);
        if (!best || o > bestArea || (o == bestArea && far < bestDistance)) {
            best = &d;
            bestArea = o;
            bestDistance = far;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<Landing> landing(const Rect& r, const std::vector<Display>& displays) {
    if (r.isEmpty() || displays.empty()) return std::nullopt;
    double covered = 0;
    std::vector<Rect> counted;
    for (const auto& d : displays) {
        // Displays with the same visible area count once. Otherwise a window half visible on two
        // such displays would add up to its full area and pass as fully shown.
        if (std::ranges::find(counted, d.visible) != counted.end()) continue;
        counted.push_back(d.visible);
        covered += overlap(r, d.visible);
    }
    // The half unit of slack keeps rounding in the areas from sending a fully visible window to a
    // corner.
    if (covered >= area(r) - 0.5) return std::nullopt;
    auto d = display(r, displays);
    if (!d) return std::nullopt;
    const Corner c = PictureInPictureThrow::corner(r, {0, 0}, d->visible);
    return Landing{c, PictureInPictureThrow::frame(c, {r.width, r.height}, d->visible, edgeMargin)};
}

// Keeps the window's share of the visible width when it changes display: 320 on a width of 1600
// becomes 480 on 2400. The aspect ratio is taken from the old size, and clamped has the last word.
Size size(Size s, const std::optional<Display>& from, const Display& onto) {
    double width = s.width;
    if (from && from->frame != onto.frame && from->visible.width > 0) width = std::round(s.width * onto.visible.width / from->visible.width);
    return clamped(aspectOf(s), width, onto.visible);
}

Rect frame(Corner c, Size s, const Display& on) { return fit(PictureInPictureThrow::frame(c, s, on.visible, edgeMargin), on.visible); }

// When r is larger than b, the inner max lifts the upper limit to b's minimum, so the left and
// bottom edges line up and the rest sticks out on the far sides.
Rect fit(const Rect& r, const Rect& b) {
    const double x = std::min(std::max(r.minX(), b.minX()), std::max(b.minX(), b.maxX() - r.width));
    const double y = std::min(std::max(r.minY(), b.minY()), std::max(b.minY(), b.maxY() - r.height));
    return {x, y, r.width, r.height};
}

std::optional<Rest> rest(const Rect& r, const std::optional<Display>& from, const std::vector<Display>& displays) {
    if (r.isEmpty()) return std::nullopt;
    auto d = display(r, displays);
    if (!d) return std::nullopt;
    const Size s = size({r.width, r.height}, from, *d);
    // Only the corner is taken from the landing, because its frame uses the old size while s may
    // have been rescaled for the new display.
    if (auto l = landing(r, displays)) return Rest{frame(l->corner, s, *d), l->corner};
    const Rect centred{std::round(r.midX() - s.width / 2), std::round(r.midY() - s.height / 2), s.width, s.height};
    // A window lying across two displays can be fully visible and so have no landing, yet still
    // fail this test; it is then moved wholly onto the chosen one.
    if (s == Size{r.width, r.height} && holds(d->frame, centred)) return std::nullopt;
    const Rect fitted = fit(centred, d->visible);
    if (fitted == r) return std::nullopt;
    return Rest{fitted, std::nullopt};
}

std::optional<Size> undoingChromiumCap(Size was, Size now, Size cap, bool capChanged, const Display& on) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    for (double v : {was.width, was.height, now.width, now.height, cap.width, cap.height})
        if (!(v > 0)) return std::nullopt;
    const bool touches = std::abs(now.width - cap.width) <= 1 || std::abs(now.height - cap.height) <= 1;
    const bool shrank = now.width < was.width - 1 || now.height < was.height - 1;
    if (!touches || !shrank) return std::nullopt;
    // Restores the earlier width within the display's limits. Going from 640x360 to 480x270 under
    // a 480x480 cap gives 640x360 back where there is room. If the cap itself changed, the earlier
    // shape is used; otherwise the present shape is kept.
    const Size back = clamped(aspectOf(capChanged ? was : now), was.width, on.visible);
    if (back == now) return std::nullopt;
    return back;
}

}  // namespace morvane::PictureInPictureLayout
