/*
 * Pins the fixed numbers and small decisions behind the easel's look: where tool bar buttons lie
 * and which one a point hits, how they are filled and which key picks them, the colours for dark
 * and light, the size of text boxes, the meaning of editing commands, and the growth of a hovered
 * tile. Everything here is a plain calculation with no window, so values are compared directly.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/EaselChrome.h"

using namespace morvane;
using namespace morvane::EaselToolbarLayout;
using T = Easel::Tool;

TEST(EaselChrome, ToolBarButtonsLooksAndKeys) {
    EXPECT_EQ(rect(T::pointer), (Easel::Rect{4, 4, 36, 36}));
    EXPECT_EQ(rect(T::freehand), (Easel::Rect{232, 4, 36, 36}));
    EXPECT_EQ(rect(Duplicate{}), (Easel::Rect{273, 4, 36, 36}));
    // The last button ends at 273 + 36 = 309, and a margin of 4 closes the bar.
    EXPECT_EQ(width, 313);
    struct Hit {
        Easel::Point at;
        std::optional<Item> want;
    } hits[] = {{{4, 4}, T::pointer}, {{40, 20}, std::nullopt}, {{270.5, 20}, std::nullopt}, {{300, 20}, Duplicate{}}, {{300, 40}, std::nullopt}, {{81, 39.9}, T::text}};
    // Right and bottom edges do not belong to a button: x = 40 misses the pointer button, which
    // covers 4 up to 40, while y = 39.9 still hits. 270.5 lies in the gap between 268 and 273.
    for (const Hit& h : hits) EXPECT_EQ(item(h.at), h.want) << h.at.x << "," << h.at.y;

    // The arguments are the button, the active tool and the hovered item. Picked wins over
    // hovered, and the key hint shows in both states, except for the pointer and Duplicate, which
    // have none.
    EXPECT_EQ(look(T::text, T::text, Item{T::text}), (Look{Fill::picked, "t"}));
    EXPECT_EQ(look(T::pointer, T::pointer, Item{T::pointer}), (Look{Fill::picked, std::nullopt}));
    EXPECT_EQ(look(T::arrow, T::text, std::nullopt), Look{});
    EXPECT_EQ(look(T::arrow, T::text, Item{T::arrow}), (Look{Fill::hovered, "a"}));
    EXPECT_EQ(look(T::rectangle, T::rectangle, Item{T::arrow}), (Look{Fill::picked, "r"}));
    EXPECT_EQ(look(Duplicate{}, T::text, Item{Duplicate{}}), (Look{Fill::hovered, std::nullopt}));

    EXPECT_EQ(EaselToolKeys::picked("R", false, false, false), T::rectangle);
    EXPECT_EQ(EaselToolKeys::picked("p", false, false, false), T::freehand);
    EXPECT_FALSE(EaselToolKeys::picked("v", true, false, false));
    EXPECT_FALSE(EaselToolKeys::picked("v", false, false, true));
    EXPECT_FALSE(EaselToolKeys::picked("ab", false, false, false));
    EXPECT_FALSE(EaselToolKeys::picked("x", false, false, false));
    EXPECT_FALSE(EaselToolKeys::keyHint(T::pointer));
}

TEST(EaselChrome, TonesTextBoxesKeysAndHover) {
    const EaselTones dark(true), light(false);
    EXPECT_EQ(dark.toolBar, (EaselTones::Ink{0.06, 0.05, 0, 0.96}));
    // This is 11 / 255 as a double, compared exactly.
    EXPECT_EQ(dark.peekCanvas.r, 0.043137254901960784);
    EXPECT_EQ(dark.barColor, "#1E1E1E");
    EXPECT_EQ(light.toolGlyph, (EaselTones::Ink{0.373, 0.345, 0.502, 1}));
    EXPECT_NE(dark, light);

    for (auto [line, want] : std::vector<std::pair<double, double>>{{0, 240}, {300.2, 309}, {1000, 560}}) EXPECT_EQ(EaselText::width(line), want);
    EXPECT_EQ(EaselText::height(10, 16), 24);
    EXPECT_EQ(EaselText::height(100.1, 16), 101);
    double askedAt = 0;
    // The height must be measured at the final box width of 309 and not at the line's 300.2,
    // because wrapping depends on it. The lambda notes that width and returns 50.5, which rounds
    // up to 51.
    EXPECT_EQ(EaselText::fitted({5, 6, 1, 1}, 300.2, 16, [&](double w) { return askedAt = w, 50.5; }), (Easel::Rect{5, 6, 309, 51}));
    EXPECT_EQ(askedAt, 309);

    EXPECT_EQ(easelTextKey("insertNewline:"), EaselTextKey::newline);
    EXPECT_EQ(easelTextKey("insertLineBreak:"), EaselTextKey::newline);
    EXPECT_EQ(easelTextKey("insertNewlineIgnoringFieldEditor:"), EaselTextKey::newline);
    EXPECT_EQ(easelTextKey("cancelOperation:"), EaselTextKey::finish);
    EXPECT_EQ(easelTextKey("insertTab:"), EaselTextKey::pass);
    EXPECT_EQ(easelTextKey("InsertNewline:"), EaselTextKey::pass);

    for (auto [side, want] : std::vector<std::pair<double, double>>{{0, 1}, {50, 3}, {100, 5}}) EXPECT_EQ(EaselTileHover::overhang(side), want) << side;
    EXPECT_EQ(EaselTileHover::frame({0, 0, 100, 50}, false), (Easel::Rect{0, 0, 100, 50}));
    // The tile grows by 6 percent about its centre: 100 becomes 106, so 3 on each side, and 50
    // becomes 53. The overhang of 5 for a side of 100 leaves room for that.
    const auto grown = EaselTileHover::frame({0, 0, 100, 50}, true);
    EXPECT_NEAR(grown.x, -3, 1e-9);
    EXPECT_NEAR(grown.height, 53, 1e-9);
    EXPECT_EQ(EaselTileHover::fill(true), 0.08);
    EXPECT_EQ(EaselTileHover::scaleWhen(false), 1);
}
