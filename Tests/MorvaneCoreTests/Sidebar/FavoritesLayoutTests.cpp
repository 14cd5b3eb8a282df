/*
 * Checks the geometry of the favorites grid, where a dropped tile lands, the state of the empty
 * card, and the colours taken from an icon. A FavoritesLayout is built from a count, a width and a
 * size, and its columns, rows, frames and drop slots follow from these three. For the tint,
 * sample() reads a ring of colours from the pixels, mainColor() picks one for the whole icon, and
 * colors() turns a list into the stops to draw.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/FavoriteSelectionTint.h"
#include "MorvaneCore/Sidebar/FavoritesLayout.h"

namespace morvane {
namespace {

FavoritesLayout wide(int count, double width) { return {count, width, TabSize::zod()}; }

TEST(FavoritesLayout, ColumnsRowsAndFrames) {
    struct Case {
        int count;
        double width;
        int columns, rows;
        double tileWidth, gridHeight;
    };
    // The gap is 8: four columns in 220 give (220 - 24) / 4 = 49, three give (220 - 16) / 3 = 68.
    // Five tiles would leave one alone under four, so three columns are used; seven stay at four.
    // Heights follow the same way, 2 * 47 + 8 = 102, and no tiles give 0, not a negative gap.
    for (const auto& c : {Case{4, 220, 4, 1, 49, 47}, Case{5, 220, 3, 2, 68, 102}, Case{7, 220, 4, 2, 49, 102}, Case{8, 220, 4, 2, 49, 102},
                          Case{9, 220, 3, 3, 68, 157}, Case{1, 220, 1, 1, 220, 47}, Case{2, 100, 1, 2, 100, 102}, Case{0, 220, 4, 0, 49, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.width);
        const auto layout = wide(c.count, c.width);
        EXPECT_EQ(layout.columns(), c.columns);
        EXPECT_EQ(layout.rows(), c.rows);
        EXPECT_NEAR(layout.tileWidth(), c.tileWidth, 1e-12);
        EXPECT_EQ(layout.gridHeight(), c.gridHeight);
    }
    const auto six = wide(6, 185);
    // The column step is 56.33 + 8 = 64.33, and positions are rounded to the nearest half: 64.33
    // to 64.5, 128.67 to 128.5.
    EXPECT_EQ(six.frame(1).x, 64.5);
    EXPECT_EQ(six.frame(2).x, 128.5);
    const auto compact = FavoritesLayout::withDensity(5, 220, SidebarDensity::compact);
    EXPECT_EQ(compact.rowHeight(), 36);
    EXPECT_EQ(compact.columns(), 3);
    EXPECT_EQ(compact.gridHeight(), 80);

    const FavoritesLayout narrowOne{3, 44, TabSize::make(40, 14, true)};
    EXPECT_EQ(narrowOne.columns(), 1);
    EXPECT_EQ(narrowOne.rowHeight(), 44);
    // This size has a gap of 6: 3 * 44 + 2 * 6 = 144, and below (180 - 18) / 4 = 40.5.
    EXPECT_EQ(narrowOne.gridHeight(), 144);
    const FavoritesLayout narrowFour{3, 180, TabSize::make(40, 14, true)};
    EXPECT_EQ(narrowFour.columns(), 4);
    EXPECT_EQ(narrowFour.tileWidth(), 40.5);
    EXPECT_EQ(narrowFour.rowHeight(), 40);
}

TEST(FavoritesLayout, DropSlotsAndTheEmptyCard) {
    const auto five = wide(5, 220);
    EXPECT_EQ(five.slot({33.9, 0}), 0);
    EXPECT_EQ(five.slot({34, 0}), 0);
    // 72 lies midway between the tile centres 34 and 110 and goes to the later tile.
    EXPECT_EQ(five.slot({72, 0}), 1);
    EXPECT_EQ(five.slot({100, 60}), 4);
    EXPECT_EQ(five.slot({500, 500}), 4);
    EXPECT_EQ(five.slot({-50, -50}), 0);
    // Must be clamped before conversion to an integer, since converting an out-of-range double is
    // undefined in C++.
    EXPECT_EQ(five.slot({1e300, 1e300}), 4);
    EXPECT_EQ(wide(0, 220).slot({50, 50}), 0);
    // An index at or after the second value moves up by one, a lower one stays, and without a
    // second value nothing shifts.
    EXPECT_EQ(FavoritesLayout::slot(3, 3), 4);
    EXPECT_EQ(FavoritesLayout::slot(2, 3), 2);
    EXPECT_EQ(FavoritesLayout::slot(5, std::nullopt), 5);

    using namespace FavoritesEmptyCardDrop;
    EXPECT_FALSE(shows(false, false, true, false));
    EXPECT_TRUE(shows(false, false, true, true));
    EXPECT_FALSE(shows(false, true, false, true) || shows(true, false, false, false));
    EXPECT_EQ(look(false, true), Look::over);
    EXPECT_EQ(look(true, false), Look::drag);
    EXPECT_FALSE(enumFromRaw<Look>("Over"));
    EXPECT_EQ(enumFromRaw<DragImage>("tile"), DragImage::tile);
    EXPECT_TRUE(showsClose(Look::rest) && dashedLine(Look::drag) && dimmed(Look::over));
    EXPECT_EQ(dragImage(Look::over), DragImage::tile);
    EXPECT_FALSE(comesBack(DraggedRow::other, true) || comesBack(DraggedRow::split, false));
    EXPECT_TRUE(comesBack(DraggedRow::tab, true));
}

TEST(FavoritesLayout, SelectionTintFromTheIcon) {
    using namespace FavoriteSelectionTint;
    using V = std::vector<std::string>;
    EXPECT_EQ(colors(std::nullopt, false), (V{"#1C1C1C", "#1C1C1C"}));
    // Unreadable text and greys are dropped; if no colour remains, the default for the flag is
    // used.
    EXPECT_EQ(colors(V{"nope", "#202020"}, true), (V{"#F2F2F2", "#F2F2F2"}));
    EXPECT_EQ(colors(V{"#FF0000"}, true), (V{"#FF0000", "#FF0000"}));
    EXPECT_EQ(colors(V{"#336699", "#808080"}, false), (V{"#336699", "#336699"}));
    // With the flag false, bright colours are darkened by one factor of about 0.76: 255 becomes
    // 194 and 144 becomes 109. #336699 above is dark enough to stay.
    EXPECT_EQ(colors(V{"#1E90FF"}, false), (V{"#176DC2", "#176DC2"}));
    EXPECT_EQ(colors(V{"#1E90FF"}, true), (V{"#1E90FF", "#1E90FF"}));
    // The first colour is repeated at the end so the ring closes without a seam; the next case is
    // already closed and gets no further stop.
    EXPECT_EQ(colors(V{"#1E90FF", "#FF6600"}, false), (V{"#176DC2", "#C24E00", "#176DC2"}));
    EXPECT_EQ(colors(V{"#1E90FF", "#FF6600", "#1E90FF"}, false), (V{"#176DC2", "#C24E00", "#176DC2"}));

    EXPECT_EQ(FavoriteRim::zod("#12AB34", true), (FavoriteRim{{"#12AB34", "#12AB34"}, 0.5}));
    EXPECT_EQ(FavoriteRim::zod("12AB3", false), (FavoriteRim{{"#000000", "#000000"}, 0.17}));
    EXPECT_EQ(FavoriteRim::zod(std::nullopt, true), (FavoriteRim{{"#FFFFFF", "#FFFFFF"}, 0.14}));

    std::vector<std::uint8_t> allRed;
    for (int i = 0; i < 4; ++i) allRed.insert(allRed.end(), {255, 0, 0, 255});
    EXPECT_EQ(sample(allRed, 2, 2), V(17, "#FF0000"));
    // Of the 17 samples, 0 and 16 are the same point. Samples 1 to 7 fall on the right pixel; 0
    // and 8 lie on the border and take the left one.
    const std::vector<std::uint8_t> redBlue{255, 0, 0, 255, 0, 0, 255, 255};
    const auto ring = sample(redBlue, 2, 1);
    ASSERT_EQ(ring.size(), 17u);
    EXPECT_EQ(ring[0], "#FF0000");
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(ring[i], "#0000FF") << i;
    for (int i = 8; i <= 16; ++i) EXPECT_EQ(ring[i], "#FF0000") << i;
    // Colour bytes are premultiplied by alpha, so they are divided back: 128 * 255 / 128 = 255 and
    // 64 * 255 / 128 = 127.5, rounded to 0x80.
    const std::vector<std::uint8_t> half{128, 64, 0, 128};
    EXPECT_EQ(sample(half, 1, 1), V(17, "#FF8000"));
    EXPECT_EQ(mainColor(half, 1, 1), "#FF8000");

    EXPECT_EQ(mainColor(redBlue, 2, 1), "#FF0000");
    // Red and blue tie in both orders and red wins both times, so pixel order does not settle a
    // tie.
    const std::vector<std::uint8_t> blueRed{0, 0, 255, 255, 255, 0, 0, 255};
    EXPECT_EQ(mainColor(blueRed, 2, 1), "#FF0000");
    auto amongGreys = [](int greys) {
        std::vector<std::uint8_t> px{255, 0, 0, 255};
        for (int i = 0; i < greys; ++i) px.insert(px.end(), {128, 128, 128, 255});
        return px;
    };
    // One coloured pixel in ten is enough for a main colour, one in eleven is not.
    EXPECT_EQ(mainColor(amongGreys(9), 10, 1), "#FF0000");
    EXPECT_FALSE(mainColor(amongGreys(10), 11, 1));
    // A 2 by 2 image needs 16 bytes; with 15 the result is empty and nothing is read past the end.
    EXPECT_TRUE(sample(std::vector<std::uint8_t>(15, 255), 2, 2).empty());
    EXPECT_FALSE(mainColor(allRed, 0, 4));
    // Alpha 127 is too faint to count, while 128 above was accepted.
    const std::vector<std::uint8_t> faint{255, 0, 0, 127};
    EXPECT_TRUE(sample(faint, 1, 1).empty());
    EXPECT_FALSE(mainColor(faint, 1, 1));
}

}  // namespace
}  // namespace morvane
