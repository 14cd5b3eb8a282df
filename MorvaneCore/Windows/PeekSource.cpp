/*
 * Finds the rectangle a peek grows from and shrinks back to. One script looks up the link in the
 * page, remembers it in page globals and returns its box as viewport fractions; a later script
 * finds the same link again after the page may have scrolled or rebuilt it. The JSON answer is
 * parsed into fractions, then turned into a window rectangle clipped to the page. Click positions
 * and a stored rectangle serve as fallbacks, and the vertical axis flips between the two
 * coordinate systems.
 */
#include "MorvaneCore/Windows/PeekSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "MorvaneCore/Windows/PeekLayout.h"

namespace morvane::PeekSource {

namespace {

// Centred on the point, but pushed inside r near an edge: x 5 in a rectangle starting at 0 gives a
// left edge of 0, not -5. r must be at least as large as the square, which roomFor checks first.
Rect square(Point p, const Rect& r) {
    const double side = PeekLayout::clickSourceSize.width;
    const double x = std::min(std::max(r.minX(), p.x - side / 2), r.maxX() - side);
    const double y = std::min(std::max(r.minY(), p.y - side / 2), r.maxY() - side);
    return {x, y, side, side};
}

bool roomFor(Point p, const Rect& r) {
    return r.contains(p) && r.width >= PeekLayout::clickSourceSize.width && r.height >= PeekLayout::clickSourceSize.height;
}

// The shortest text that reads back as the same double; NaN for anything not finite.
std::string number(double v) {
    // NaN is a valid JavaScript literal, and the scripts test it with isFinite to skip the lookup
    // by point.
    if (!std::isfinite(v)) return "NaN";
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

// parentElement is null at the top of a shadow tree, so the climb continues from the shadow root's
// host.
constexpr std::string_view up = "const up = e => e.parentElement || (e.parentNode && e.parentNode.host) || null;";
constexpr std::string_view linkOf =
    "const link = e => { for (; e; e = up(e)) if (e.matches && e.matches('a[href], area[href]')) return e; return null; };";
// A lookup on the document stops at a shadow host, so this repeats it inside each nested root
// until it finds nothing deeper.
constexpr std::string_view deep =
    "const deep = find => { let e = find(document); while (e && e.shadowRoot) { const i = find(e.shadowRoot); if (!i || i === e) break; e = i; } return e; };";
// Expects the enclosing script to have defined a, the link, and vv, the visual viewport.
constexpr std::string_view measure =
    "(() => { const r = a.getBoundingClientRect(); return {x: (r.left - vv.offsetLeft) / vv.width, y: (r.top - vv.offsetTop) / vv.height, "
    "width: r.width / vv.width, height: r.height / vv.height}; })()";

std::string point(const std::string& indent, double x, double y) {
    return indent + "const px = " + number(x) + " * vv.width + vv.offsetLeft, py = " + number(y) + " * vv.height + vv.offsetTop;";
}

}  // namespace

std::optional<Origin> origin(std::optional<Rect> link, std::optional<Point> pointer, double sinceMouseDown, const Rect& page) {
    // A link wins however old the click is; the square needs a press less than one second ago.
    if (link) return Origin{Origin::Kind::link, *link};
    if (pointer && sinceMouseDown < PeekLayout::clickRecency && roomFor(*pointer, page)) return Origin{Origin::Kind::click, square(*pointer, page)};
    return std::nullopt;
}

std::optional<Origin> reopenOrigin(std::optional<Point> pointer, const Rect& in) {
    if (pointer && roomFor(*pointer, in)) return Origin{Origin::Kind::click, square(*pointer, in)};
    return std::nullopt;
}

// Here the pointer is in viewport fractions, not window coordinates. With no pointer, or no link
// under it, the script tries the focused element. Both globals are overwritten even when nothing
// is found, so an earlier link cannot linger.
std::string sourceScript(std::optional<Point> pointer) {
    const double x = pointer ? pointer->x : NAN, y = pointer ? pointer->y : NAN;
    std::string s;
    for (const std::string& line : {std::string("(() => {"), std::string("  const vv = visualViewport;"), "  " + std::string(up), "  " + std::string(linkOf),
                                    "  " + std::string(deep), point("  ", x, y),
                                    std::string("  let a = isFinite(px) ? link(deep(r => r.elementFromPoint(px, py))) : null;"),
                                    std::string("  if (!a) a = link(deep(r => r.activeElement));"), std::string("  window.__qorPeekSource = a || null;"),
                                    std::string("  window.__qorPeekHref = a ? a.href : null;"), "  return a ? " + std::string(measure) + " : null;",
                                    std::string("})()")}) {
        if (!s.empty()) s += '\n';
        s += line;
    }
    return s;
}

// Reuses the remembered element while it is still in the document. Otherwise it looks for a link
// with the same href, first at the old centre, then the one whose centre is nearest. Without a
// position each distance is 0, and the strict comparison keeps the first match that has a size.
std::string sourceAgainScript(std::optional<Rect> near) {
    const double x = near ? near->midX() : NAN, y = near ? near->midY() : NAN;
    const std::string lines[] = {
        "(() => {",
        "  const vv = visualViewport;",
        "  let a = window.__qorPeekSource;",
        "  if (!(a && a.isConnected)) {",
        "    a = null;",
        "    const href = window.__qorPeekHref;",
        "    if (href) {",
        "      " + std::string(up),
        "      " + std::string(linkOf),
        "      " + std::string(deep),
        point("      ", x, y),
        "      const here = isFinite(px) ? link(deep(r => r.elementFromPoint(px, py))) : null;",
        "      if (here && here.href === href) a = here;",
        "      else {",
        "        let best = Infinity;",
        "        for (const c of document.querySelectorAll('a[href], area[href]')) {",
        "          if (c.href !== href) continue;",
        "          const r = c.getBoundingClientRect();",
        "          if (!r.width || !r.height) continue;",
        "          const d = isFinite(px) ? Math.hypot(r.left + r.width / 2 - px, r.top + r.height / 2 - py) : 0;",
        "          if (d < best) { best = d; a = c; }",
        "        }",
        "      }",
        "      window.__qorPeekSource = a;",
        "    }",
        "  }",
        "  return a ? " + std::string(measure) + " : null;",
        "})()",
    };
    std::string s;
    for (const auto& line : lines) {
        if (!s.empty()) s += '\n';
        s += line;
    }
    return s;
}

std::optional<Rect> fraction(const Json& fromScript) {
    double v[4];
    const char* keys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const Json* member = jsonMember(fromScript, keys[i]);
        if (!member || !member->is_number()) return std::nullopt;
        v[i] = member->get<double>();
    }
    return Rect{v[0], v[1], v[2], v[3]};
}

std::optional<Rect> source(const Rect& f, const Rect& page) {
    // The values come from the page, so they may be negative, huge or not finite. The negated
    // comparisons also reject NaN.
    if (!(f.width > 0) || !(f.height > 0) || !std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.width) || !std::isfinite(f.height))
        return std::nullopt;
    // With a 1000 by 800 page at the origin, fractions 0.1, 0.25, 0.2, 0.05 give x 100, y 560,
    // width 200, height 40.
    const Rect r{page.minX() + f.x * page.width, page.maxY() - (f.y + f.height) * page.height, f.width * page.width, f.height * page.height};
    const Rect cut = r.intersection(page);
    if (cut.isEmpty() || cut.width < 1 || cut.height < 1) return std::nullopt;
    return cut;
}

// The inverse of source, but without clipping to the page.
std::optional<Rect> fraction(const Rect& rect, const Rect& page) {
    if (!(page.width > 0) || !(page.height > 0)) return std::nullopt;
    return Rect{(rect.minX() - page.minX()) / page.width, (page.maxY() - rect.maxY()) / page.height, rect.width / page.width, rect.height / page.height};
}

CloseTarget closeTarget(const SourceAnswer& answer, const Rect& stored, const Rect& area) {
    switch (answer.kind) {
    case SourceAnswer::Kind::found: return {CloseTarget::Kind::link, answer.rect};
    case SourceAnswer::Kind::gone: return {CloseTarget::Kind::area, area};
    case SourceAnswer::Kind::noAnswer: break;
    }
    // No answer does not mean the link is gone, so the peek closes into the last known rectangle.
    return {CloseTarget::Kind::link, stored};
}

}  // namespace morvane::PeekSource
