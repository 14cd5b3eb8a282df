/*
 * Runs a table of CSS cursor values through CursorGlyph::fromCSS and checks the glyph, its hot
 * spot and its accessibility name, then the parsing and comparison of directions. Values that are
 * missing or not recognised end as the arrow.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/CursorGlyph.h"

using namespace morvane;
using K = CursorGlyph::Kind;
using D = CursorGlyph::Direction;

TEST(AgentCursorGlyph, CSSValuesGiveGlyphsHotSpotsAndNames) {
    struct Case { std::optional<std::string> css; CursorGlyph glyph; double x, y; std::string name; };
    // Case is ignored, and spaces and tabs around a value are dropped, but a newline is not, so
    // "pointer\n" gives the arrow. The -webkit- prefix works for grabbing and zoom-out, not for
    // pointer. A list that starts with a url gives the arrow too, without a look at the name after
    // the comma.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, {K::arrow}, 0.12, 0.08, "arrow"},
             {"default", {K::arrow}, 0.12, 0.08, "arrow"},
             {" Pointer\t", {K::pointer}, 0.38, 0.06, "pointing hand"},
             {"pointer\n", {K::arrow}, 0.12, 0.08, "arrow"},
             {"SCROLL-UP", {K::scroll, D::up}, 0.5, 0.5, "scroll up"},
             {"scroll-", {K::arrow}, 0.12, 0.08, "arrow"},
             {"scroll-sideways", {K::arrow}, 0.12, 0.08, "arrow"},
             {"-webkit-grabbing", {K::grabbing}, 0.5, 0.5, "closed hand"},
             {"-webkit-zoom-out", {K::zoomOut}, 0.5, 0.5, "zoomOut"},
             {"-webkit-pointer", {K::arrow}, 0.12, 0.08, "arrow"},
             {"ne-resize", {K::resizeDiagonalNESW}, 0.5, 0.5, "resizeDiagonalNESW"},
             {"sw-resize", {K::resizeDiagonalNESW}, 0.5, 0.5, "resizeDiagonalNESW"},
             {"ew-resize", {K::resizeHorizontal}, 0.5, 0.5, "resizeHorizontal"},
             {"url(hand.png), pointer", {K::arrow}, 0.12, 0.08, "arrow"},
             {"vertical-text", {K::verticalText}, 0.5, 0.5, "text"},
             {"no-drop", {K::notAllowed}, 0.5, 0.5, "notAllowed"},
             {"context-menu", {K::contextMenu}, 0.12, 0.08, "contextMenu"},
             {"row-resize", {K::resizeRow}, 0.5, 0.5, "resizeRow"},
             {"", {K::arrow}, 0.12, 0.08, "arrow"},
         }) {
        const auto glyph = CursorGlyph::fromCSS(c.css);
        // Keeps the missing value and the empty string apart in failure messages.
        const std::string label = c.css.value_or("(none)");
        EXPECT_EQ(glyph, c.glyph) << label;
        EXPECT_EQ(glyph.hotSpot(), (CursorGlyph::HotSpot{c.x, c.y})) << label;
        EXPECT_EQ(glyph.accessibilityName(), c.name) << label;
    }
    EXPECT_EQ(CursorGlyph::directionFromRaw("left"), D::left);
    // Raw directions are matched with their case, whereas fromCSS accepts "SCROLL-UP".
    EXPECT_EQ(CursorGlyph::directionFromRaw("Left"), std::nullopt);
    // The direction takes part in equality, not only the kind.
    EXPECT_NE((CursorGlyph{K::scroll, D::up}), (CursorGlyph{K::scroll, D::down}));
}
