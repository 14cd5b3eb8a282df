/*
 * Finds what lies under a point of a web page and works out where its lens and menu go. The two
 * script builders give page code whose answers come back in device pixels. A picker answer goes
 * through pickerStack and choose, then elementRect turns the chosen element into view points,
 * while an imageRectScript answer already has the shape elementRect reads. Nothing here keeps
 * state, so the order of calls matters only through the values handed on. An unusable answer gives
 * an empty optional.
 */
#include "MorvaneCore/Easel/ContentCapture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace morvane::ContentCapture {

namespace {

// A rectangle may run backwards from its origin: x 10 with width -4 becomes x 6 with width 4. The
// edge helpers below rely on this, so they accept either direction.
Rect standardized(const Rect& r) {
    return {std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), std::abs(r.width), std::abs(r.height)};
}
double left(const Rect& r) { return standardized(r).x; }
double top(const Rect& r) { return standardized(r).y; }
double right(const Rect& r) { return left(r) + std::abs(r.width); }
double bottom(const Rect& r) { return top(r) + std::abs(r.height); }

// None when the two do not overlap; rectangles that only touch give a zero width or height.
std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(left(a), left(b)), x1 = std::min(right(a), right(b));
    const double y0 = std::max(top(a), top(b)), y1 = std::min(bottom(a), bottom(b));
    // The comparison is strict, so touching edges still count as an intersection. A caller that
    // needs a real area has to test for zero width or height itself.
    if (x1 < x0 || y1 < y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect grown(const Rect& r, double by) {
    const Rect s = standardized(r);
    return {s.x - by, s.y - by, s.width + 2 * by, s.height + 2 * by};
}

// A missing member, a null and a numeric string all read as none, so callers can treat them alike.
std::optional<double> number(const Json& object, const char* key) {
    auto at = object.find(key);
    if (at == object.end() || !at->is_number()) return std::nullopt;
    return at->get<double>();
}

// The shortest digits that read back to the same double, a whole number keeping ".0".
std::string scriptNumber(double value) {
    char digits[64];
    // Infinity or NaN would come out as a word with ".0" added, which is why both script builders
    // reject them first. 3 becomes "3.0", while 1e+30 already has an "e" and stays as it is.
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Both scripts start by turning the point into the page's client coordinates.
std::string opening(double x, double y) {
    // The function opened here is left open, and each caller must close it with "})()". With dpr
    // 2, k 1.5 and offsetLeft 20, an x of 300 becomes 300 / 2 / 1.5 + 20 = 120. The scripts undo
    // this in reverse for their answers: (120 - 20) * 1.5 * 2 = 300.
    return "(() => {\n"
           "  const vv = visualViewport, dpr = devicePixelRatio, k = vv.scale;\n"
           "  const px = " + scriptNumber(x) + " / dpr / k + vv.offsetLeft, py = " + scriptNumber(y) + " / dpr / k + vv.offsetTop;\n";
}

}  // namespace

// The threshold itself counts as a drag. A move of 3 by 3 is about 4.24 long and passes; 2 by 3 is
// about 3.6 and does not.
bool isDrag(Point from, Point to) { return std::hypot(to.x - from.x, to.y - from.y) >= dragThreshold; }

Rect selection(Point from, Point to, const Rect& bounds) {
    const Rect span{std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y)};
    return intersection(span, bounds).value_or(Rect{0, 0, 0, 0});
}

// The size is not standardized here, so a negative width or height fails. What selection returns
// is never negative, and its zero rectangle fails too.
bool isCapturable(const Rect& area) { return area.width >= minimumSize && area.height >= minimumSize; }

Rect pixelRect(const Rect& area, Size pageSize, Size imageSize) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes, before
    // the divisions.
    if (!(pageSize.width > 0 && pageSize.height > 0)) return {0, 0, 0, 0};
    const double fx = imageSize.width / pageSize.width, fy = imageSize.height / pageSize.height;
    const Rect a = standardized(area);
    // Edges round outwards so that partly covered pixels are kept. At 1.5 pixels per point, x 3
    // with width 5 spans 4.5 to 12 and becomes pixels 4 to 12.
    const double x0 = std::floor(a.x * fx), y0 = std::floor(a.y * fy);
    const double x1 = std::ceil((a.x + a.width) * fx), y1 = std::ceil((a.y + a.height) * fy);
    return intersection({x0, y0, x1 - x0, y1 - y0}, {0, 0, imageSize.width, imageSize.height}).value_or(Rect{0, 0, 0, 0});
}

std::optional<Rect> elementRect(const Json& answer, double scale, const Rect& pageBounds) {
    if (!(scale > 0) || !answer.is_object()) return std::nullopt;
    auto x = number(answer, "x"), y = number(answer, "y"), width = number(answer, "width"), height = number(answer, "height");
    if (!x || !y || !width || !height || !(*width > 0) || !(*height > 0)) return std::nullopt;
    auto inside = intersection({*x / scale, *y / scale, *width / scale, *height / scale}, pageBounds);
    // An element that merely touches the page's edge survives the intersection with no area, so it
    // is dropped here.
    if (!inside || inside->width == 0 || inside->height == 0) return std::nullopt;
    return inside;
}

std::optional<Rect> elementRect(const std::optional<PickerElement>& element, double scale, const Rect& pageBounds) {
    if (!element) return std::nullopt;
    const Rect& r = element->rect;
    // Going through the other overload applies the same checks to both sources. The width and
    // height keep their sign, so a backwards rectangle is refused there.
    return elementRect(Json{{"x", left(r)}, {"y", top(r)}, {"width", r.width}, {"height", r.height}}, scale, pageBounds);
}

Rect clearArea(const Rect& element) { return grown(element, elementClearance); }
Rect lensFrame(const Rect& area) { return grown(area, lensRing); }

// Tries the right of the lens, then the left, then settles against the right margin, where it may
// cover the lens. With bounds 0 to 500, a lens from 300 to 400 and a menu 273 wide, the right side
// would end at 677.5, so x becomes 300 - 4.5 - 273 = 22.5.
Rect menuFrame(Size menu, const Rect& lens, const Rect& bounds) {
    double x = right(lens) + menuGap;
    if (x + menu.width > right(bounds) - menuMargin) {
        x = left(lens) - menuGap - menu.width;
        if (x < left(bounds) + menuMargin) x = right(bounds) - menuMargin - menu.width;
    }
    double y = std::max(top(lens), top(bounds) + menuMargin);
    y = std::min(y, bottom(bounds) - menuMargin - menu.height);
    // The left and top limits come last so that they win when the menu is larger than the bounds,
    // which keeps its top left corner in view.
    x = std::max(x, left(bounds) + menuMargin);
    y = std::max(y, top(bounds) + menuMargin);
    return {x, y, menu.width, menu.height};
}

LiftedLayout liftedLayout(Size image, Size menu, const Rect& bounds) {
    const Rect b = standardized(bounds);
    // Shrunk past nothing, the room reads as none in both directions.
    double roomW = b.width - 24, roomH = b.height - 24;
    if (roomW < 0 || roomH < 0) roomW = roomH = 0;
    double iw = image.width, ih = image.height;
    // Images are only ever shrunk, and the positive size test keeps the divisions from zero. A
    // 1000 by 400 image in a room of 800 by 600 scales by 0.8 to 800 by 320.
    if ((iw > roomW || ih > roomH) && iw > 0 && ih > 0) {
        const double s = std::min(roomW / iw, roomH / ih);
        iw = std::floor(iw * s);
        ih = std::floor(ih * s);
    }
    const double total = menu.width + iw + 2 * lensRing + liftedMenuGap;
    const bool sideBySide = total <= b.width - 2 * menuMargin;
    const double midX = b.x + b.width / 2, midY = b.y + b.height / 2;
    // x is the picture's edge, not the ring's, so the ring's width is added in the side by side
    // case.
    double x = sideBySide ? midX - (total - liftedMenuGap) * 0.5 + lensRing : midX - iw * 0.5;
    double y = midY - ih * 0.5;
    // Snaps to half points: 113.3 becomes 113.5.
    x = std::round(x * 2) / 2;
    y = std::round(y * 2) / 2;
    const Rect picture{x, y, iw, ih};
    const Rect ring = grown(picture, lensRing);
    // The menu lines up with the ring's top only if it also ends above the bottom margin;
    // otherwise menuFrame finds it a place.
    if (sideBySide && ring.y + menu.height <= b.y + b.height - menuMargin)
        return {picture, {ring.x + ring.width + liftedMenuGap, ring.y, menu.width, menu.height}};
    return {picture, menuFrame(menu, ring, bounds)};
}

std::optional<std::string> imageRectScript(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // The whole stack is searched before falling back to the topmost element, so an image under a
    // transparent overlay is still found. The lower case 'image' is the SVG element, whose tag
    // name keeps its case.
    return opening(x, y) +
           "  const all = document.elementsFromPoint(px, py);\n"
           "  const el = all.find(e => ['IMG', 'PICTURE', 'CANVAS', 'image'].includes(e.tagName)) || all[0];\n"
           "  if (!el) return null;\n"
           "  const r = el.getBoundingClientRect();\n"
           "  return {x: (r.left - vv.offsetLeft) * k * dpr, y: (r.top - vv.offsetTop) * k * dpr, width: r.width * k * dpr, height: r.height * k * dpr};\n"
           "})()";
}

std::optional<std::string> pickerScript(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // Each pass descends into the shadow root of the topmost element, at most 16 levels. The
    // filter keeps elements of the current root only, so hosts are not listed twice. Inner levels
    // go in front, so the cut at 96 drops outer elements first.
    return opening(x, y) +
           "  const levels = [];\n"
           "  let root = document;\n"
           "  for (let i = 0; root && i < 16; i++) {\n"
           "    const shadow = root !== document, here = root;\n"
           "    const els = root.elementsFromPoint(px, py).filter(e => !shadow || e.getRootNode() === here);\n"
           "    levels.unshift(els.map(el => [el, shadow]));\n"
           "    root = els[0] && els[0].shadowRoot;\n"
           "  }\n"
           "  const stack = levels.flat().slice(0, 96).map(([el, shadow]) => {\n"
           "    const r = el.getBoundingClientRect();\n"
           "    return {tag: el.tagName, inline: getComputedStyle(el).display === 'inline', shadow, w: r.width, h: r.height,\n"
           "            x: (r.left - vv.offsetLeft) * k * dpr, y: (r.top - vv.offsetTop) * k * dpr, width: r.width * k * dpr, height: r.height * k * dpr};\n"
           "  });\n"
           "  return {view: {w: innerWidth, h: innerHeight}, stack};\n"
           "})()";
}

std::optional<PickerStack> pickerStack(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto view = answer.find("view");
    if (view == answer.end() || !view->is_object()) return std::nullopt;
    auto w = number(*view, "w"), h = number(*view, "h");
    if (!w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
    auto list = answer.find("stack");
    if (list == answer.end() || !list->is_array()) return std::nullopt;
    // One entry that is not an object rejects the whole answer, whereas an object lacking a number
    // is merely skipped below.
    if (!std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); })) return std::nullopt;
    PickerStack stack{{*w, *h}, {}};
    for (const Json& entry : *list) {
        auto ew = number(entry, "w"), eh = number(entry, "h"), x = number(entry, "x"), y = number(entry, "y");
        auto width = number(entry, "width"), height = number(entry, "height");
        if (!ew || !eh || !x || !y || !width || !height) continue;
        auto flag = [&](const char* key) {
            auto at = entry.find(key);
            return at != entry.end() && at->is_boolean() && at->get<bool>();
        };
        auto tag = entry.find("tag");
        stack.elements.push_back({tag != entry.end() && tag->is_string() ? tag->get<std::string>() : std::string(), flag("inline"),
                                  flag("shadow"), {*ew, *eh}, {*x, *y, *width, *height}});
    }
    return stack;
}

// Favours medium to large images and marks down slivers, inline text and page-sized wrappers. In a
// 1000 by 800 viewport, a 400 by 300 IMG scores 5 + 0.7 = 5.7, and a DIV filling the viewport
// scores -15 + 1.8 = -13.2.
double captureScore(const PickerElement& element, Size viewport) {
    const double w = element.size.width, h = element.size.height, vw = viewport.width, vh = viewport.height;
    double score = 0;
    if (std::min(w, h) < 100) score -= 5;
    if (w >= vw) score -= 5;
    if (h >= vh) score -= 5;
    if (w * h > 0.7 * vw * vh) score -= 5;
    if (element.tag == "IMG" || element.tag == "PICTURE" || element.tag == "OBJECT") score += 5;
    score += (w + h) * 0.5 / 500;
    if (element.isInline) score -= 10;
    return score;
}

std::optional<PickerElement> choose(const PickerStack& stack, bool deeper) {
    const Size view = stack.viewport;
    // Takes the first usable element in stack order, shadow content included and without scoring.
    // An element filling the viewport in both directions is passed over.
    if (deeper) {
        for (const PickerElement& e : stack.elements)
            if (e.size.width >= deeperMinimum && e.size.height >= deeperMinimum &&
                (e.size.width < view.width || e.size.height < view.height))
                return e;
        return std::nullopt;
    }
    const PickerElement* best = nullptr;
    double bestScore = 0;
    for (const PickerElement& e : stack.elements) {
        if (e.inShadowRoot) continue;
        const double score = captureScore(e, view);
        if (score < 0) continue;
        // A tie keeps the earlier element, which is the one nearer the top.
        if (!best || score > bestScore) best = &e, bestScore = score;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<UUID> hostWindowID(const std::vector<HostWindow>& windows, const std::optional<UUID>& lastNormalWindowID,
                                 const std::optional<UUID>& fallbackID) {
    // The remembered window counts only while it is still listed and not standalone. Next comes
    // the first normal window in list order; the fallback is returned without being looked up in
    // the list.
    if (lastNormalWindowID)
        for (const HostWindow& w : windows)
            if (w.id == *lastNormalWindowID && !w.isStandalone) return w.id;
    for (const HostWindow& w : windows)
        if (!w.isStandalone) return w.id;
    return fallbackID;
}

}  // namespace morvane::ContentCapture
