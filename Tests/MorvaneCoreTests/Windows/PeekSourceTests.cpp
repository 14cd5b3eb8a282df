/*
 * Checks where a peek's opening animation starts and where its closing animation returns to. The
 * opening script finds the link under the pointer, remembers it in the page and reports its
 * rectangle as fractions of the visible viewport; the closing script looks that link up again. The
 * reply is parsed into fractions and turned into a rectangle in the page's coordinates, which run
 * upwards while the script's run downwards. When no link rectangle is known, a recent click gives
 * a small square instead. The scripts are compared as whole strings, so a change in spacing fails
 * as surely as a change in logic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Windows/PeekSource.h"

namespace morvane {
namespace {

using namespace PeekSource;

TEST(PeekSource, OriginsAndCloseTargets) {
    const Rect page{0, 0, 800, 600};
    // A known link rectangle wins over the click and is used whatever the click's age, here 5.
    EXPECT_EQ(origin(Rect{10, 10, 50, 12}, Point{3, 5}, 5, page), (Origin{Origin::Kind::link, {10, 10, 50, 12}}));
    // A click counts while its age is below 1, so exactly 1.0 is already too old and 0.99 is
    // accepted.
    EXPECT_FALSE(origin(std::nullopt, Point{100, 100}, 1.0, page));
    EXPECT_EQ(origin(std::nullopt, Point{100, 100}, 0.99, page), (Origin{Origin::Kind::click, {90, 90, 20, 20}}));
    EXPECT_EQ(origin(std::nullopt, Point{3, 5}, 0, page)->rect, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(origin(std::nullopt, Point{799, 599}, 0, page)->rect, (Rect{780, 580, 20, 20}));
    // A page 15 wide cannot hold the square, so there is no origin. A click outside the page gives
    // none either.
    EXPECT_FALSE(origin(std::nullopt, Point{5, 5}, 0, Rect{0, 0, 15, 600}));
    EXPECT_FALSE(origin(std::nullopt, Point{900, 5}, 0, page));
    EXPECT_EQ(reopenOrigin(Point{100, 100}, page)->rect, (Rect{90, 90, 20, 20}));
    EXPECT_FALSE(reopenOrigin(std::nullopt, page));

    const Rect stored{1, 2, 3, 4}, area{0, 0, 100, 100};
    // No answer and gone are different cases: without an answer the stored rectangle is still the
    // best guess, but a link known to be gone sends the animation to the whole area.
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::noAnswer}, stored, area), (CloseTarget{CloseTarget::Kind::link, stored}));
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::gone}, stored, area), (CloseTarget{CloseTarget::Kind::area, area}));
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::found, {5, 5, 5, 5}}, stored, area), (CloseTarget{CloseTarget::Kind::link, {5, 5, 5, 5}}));
    EXPECT_EQ(screenshotParams, R"({"format":"jpeg","quality":85,"optimizeForSpeed":true})");
}

// The opening and closing scripts whole, with the point's numbers as given.
std::string opening(const std::string& x, const std::string& y) {
    // link climbs from an element to its nearest link, stepping from a shadow root to its host,
    // and deep descends through nested shadow roots to the real target. A pointer that is not
    // finite skips the hit test and leaves the focused element as the one candidate. The link and
    // its href are stored on window for the closing script, with null when nothing is found so
    // that an older link is not reused.
    return "(() => {\n"
           "  const vv = visualViewport;\n"
           "  const up = e => e.parentElement || (e.parentNode && e.parentNode.host) || null;\n"
           "  const link = e => { for (; e; e = up(e)) if (e.matches && e.matches('a[href], area[href]')) return e; return null; };\n"
           "  const deep = find => { let e = find(document); while (e && e.shadowRoot) { const i = find(e.shadowRoot); if (!i || i === e) "
           "break; e = i; } return e; };\n"
           "  const px = " + x + " * vv.width + vv.offsetLeft, py = " + y + " * vv.height + vv.offsetTop;\n"
           "  let a = isFinite(px) ? link(deep(r => r.elementFromPoint(px, py))) : null;\n"
           "  if (!a) a = link(deep(r => r.activeElement));\n"
           "  window.__qorPeekSource = a || null;\n"
           "  window.__qorPeekHref = a ? a.href : null;\n"
           "  return a ? (() => { const r = a.getBoundingClientRect(); return {x: (r.left - vv.offsetLeft) / vv.width, y: (r.top - "
           "vv.offsetTop) / vv.height, width: r.width / vv.width, height: r.height / vv.height}; })() : null;\n"
           "})()";
}

// The stored element is used while it is still connected. If the page has replaced it, the saved
// href is looked up: first at the pointer, then among visible links, taking the one whose centre
// is nearest. Without a pointer the distance is 0 for each candidate, and as the comparison is
// strict, the first visible match wins.
std::string closing(const std::string& x, const std::string& y) {
    return "(() => {\n"
           "  const vv = visualViewport;\n"
           "  let a = window.__qorPeekSource;\n"
           "  if (!(a && a.isConnected)) {\n"
           "    a = null;\n"
           "    const href = window.__qorPeekHref;\n"
           "    if (href) {\n"
           "      const up = e => e.parentElement || (e.parentNode && e.parentNode.host) || null;\n"
           "      const link = e => { for (; e; e = up(e)) if (e.matches && e.matches('a[href], area[href]')) return e; return null; };\n"
           "      const deep = find => { let e = find(document); while (e && e.shadowRoot) { const i = find(e.shadowRoot); if (!i || i === e) "
           "break; e = i; } return e; };\n"
           "      const px = " + x + " * vv.width + vv.offsetLeft, py = " + y + " * vv.height + vv.offsetTop;\n"
           "      const here = isFinite(px) ? link(deep(r => r.elementFromPoint(px, py))) : null;\n"
           "      if (here && here.href === href) a = here;\n"
           "      else {\n"
           "        let best = Infinity;\n"
           "        for (const c of document.querySelectorAll('a[href], area[href]')) {\n"
           "          if (c.href !== href) continue;\n"
           "          const r = c.getBoundingClientRect();\n"
           "          if (!r.width || !r.height) continue;\n"
           "          const d = isFinite(px) ? Math.hypot(r.left + r.width / 2 - px, r.top + r.height / 2 - py) : 0;\n"
           "          if (d < best) { best = d; a = c; }\n"
           "        }\n"
           "      }\n"
           "      window.__qorPeekSource = a;\n"
           "    }\n"
           "  }\n"
           "  return a ? (() => { const r = a.getBoundingClientRect(); return {x: (r.left - vv.offsetLeft) / vv.width, y: (r.top - "
           "vv.offsetTop) / vv.height, width: r.width / vv.width, height: r.height / vv.height}; })() : null;\n"
           "})()";
}

TEST(PeekSource, ScriptsAndFractions) {
    // Without a pointer only the focused element is tried; a pointer's numbers go in shortest.
    EXPECT_EQ(sourceScript(std::nullopt), opening("NaN", "NaN"));
    EXPECT_EQ(sourceScript(Point{0.5, 0.25}), opening("0.5", "0.25"));
    // The exponent form is a valid JavaScript number, so the shortest text can go into the script
    // unchanged.
    EXPECT_EQ(sourceScript(Point{1e-05, 0.1}), opening("1e-05", "0.1"));
    // Coordinates are replaced one by one. The script tests px alone, so a NaN x is enough to turn
    // the pointer lookup off.
    EXPECT_EQ(sourceScript(Point{std::numeric_limits<double>::infinity(), 0.1}), opening("NaN", "0.1"));
    // The closing script writes the centre of the last known rectangle.
    EXPECT_EQ(sourceAgainScript(Rect{0.1, 0.2, 0.2, 0.4}), closing("0.2", "0.4"));
    EXPECT_EQ(sourceAgainScript(std::nullopt), closing("NaN", "NaN"));
    // The centre's x is infinite and becomes NaN, while y is still worked out as 0 + 1 / 2 = 0.5.
    EXPECT_EQ(sourceAgainScript(Rect{std::numeric_limits<double>::infinity(), 0, 1, 1}), closing("NaN", "0.5"));

    EXPECT_EQ(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3, "height": 0.4})")), (Rect{0.1, 0.2, 0.3, 0.4}));
    // Four real numbers are required: a numeric string, a missing key and the null that the script
    // returns for no link all give no rectangle.
    EXPECT_FALSE(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3, "height": "0.4"})")));
    EXPECT_FALSE(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3})")));
    EXPECT_FALSE(fraction(Json::parse("null")));

    const Rect page{0, 0, 1000, 500};
    // The y axis is flipped and the result clipped to the page: y = (1 − 0 − 0.1) × 500 = 450, and
    // a width of 500 starting at 900 is cut to 100.
    EXPECT_EQ(source(Rect{0.9, 0, 0.5, 0.1}, page), (Rect{900, 450, 100, 50}));
    EXPECT_FALSE(source(Rect{0.5, 0.5, 0, 0.1}, page));
    EXPECT_FALSE(source(Rect{0.5, 0.5, std::numeric_limits<double>::infinity(), 0.1}, page));
    // A rectangle wholly outside the page leaves nothing after clipping, so there is no source.
    EXPECT_FALSE(source(Rect{2, 2, 0.1, 0.1}, page));
    const Rect link{120, 300, 80, 20};
    // The two conversions must undo each other: y = 300 becomes 1 − 320 / 500 = 0.36 from the top,
    // and (1 − 0.36 − 0.04) × 500 is 300 again.
    const auto back = source(*fraction(link, page), page);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 120, 1e-9);
    EXPECT_NEAR(back->y, 300, 1e-9);
    // A page without width gives no fraction, which avoids dividing by zero.
    EXPECT_FALSE(fraction(link, Rect{0, 0, 0, 500}));
}

}  // namespace
}  // namespace morvane
