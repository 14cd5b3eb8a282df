/*
 * Tests the phone's spaces sheet: which read it opens with, and how its colours follow from a
 * space's theme. The first test feeds one sheet a series of reads, so each step depends on what
 * the earlier ones left behind. The style tests go from hex colours through OKLCH and back to hex,
 * which is why lightness and hue are compared with tolerances.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MobileSpaces/MobileSheetStyle.h"
#include "MorvaneCore/MobileSpaces/MobileSpacesSheet.h"

using namespace morvane;
using namespace morvane::MobileSpaces;

TEST(MobileSpacesSheet, KeepsSpacesAndOnlyAskedForEmptyOrFailedReads) {
    using Sheet = MobileSpacesSheet;
    // Both are made with the same Date yet must differ, or the later check that `same` and `sheet`
    // are unequal would fail.
    const SidebarDocument d = SidebarDocument::fresh(Date{}), d2 = SidebarDocument::fresh(Date{});
    Sheet sheet;
    EXPECT_FALSE(sheet.opening());
    // The second argument says whether the read was asked for. An empty or failed read that was
    // not is dropped, while a document is kept either way.
    sheet.remember(Sheet::NothingSynced{}, false);
    EXPECT_FALSE(sheet.opening());
    sheet.remember(Sheet::NothingSynced{}, true);
    EXPECT_EQ(sheet.opening(), Sheet::Read(Sheet::NothingSynced{}));
    sheet.remember(d, false);
    EXPECT_EQ(sheet.opening(), Sheet::Read(d));
    sheet.remember(Sheet::Unavailable{}, false);
    EXPECT_EQ(sheet.lastRead(), Sheet::Read(d));
    // Equality looks at the read that is kept, not at how it got there: this sheet was asked and
    // has no history, yet equals the other.
    Sheet same;
    same.remember(d, true);
    EXPECT_EQ(sheet, same);
    // A failure that was asked for does replace the document, so the sheet then opens with the
    // failure.
    sheet.remember(Sheet::Unavailable{}, true);
    EXPECT_EQ(sheet.opening(), Sheet::Read(Sheet::Unavailable{}));
    sheet.remember(d2, false);
    EXPECT_EQ(sheet.opening(), Sheet::Read(d2));
    EXPECT_NE(same, sheet);
    EXPECT_NE(Sheet::Read(Sheet::Unavailable{}), Sheet::Read(Sheet::NothingSynced{}));
}

TEST(MobileSheetStyle, LightSheetIsThePaleFirstColour) {
    EXPECT_FALSE(sheetStyle({}));
    // Only the first colour counts. If it cannot be read there is no style, though the second one
    // is fine.
    EXPECT_FALSE(sheetStyle({"blue", "#3366CC"}));
    // The fills fit a mix with 35% white: 0x33 is 51, and 51 + 0.35 * 204 = 122, or 0x7A. The flag
    // is true for the darker fills and false for #ACACAC and white. Spaces and tabs are trimmed,
    // and the # may be missing.
    for (const auto& [colour, fill, light] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"#000000", "#595959", true}, {"#FFFFFF", "#FFFFFF", false}, {"#3366CC", "#7A9CDE", true}, {"#808080", "#ACACAC", false},
             {" 3366cc\t", "#7A9CDE", true}})
        EXPECT_EQ(sheetStyle({colour, "#000000"}), (SheetStyle{fill, light})) << colour;
}

TEST(MobileSheetStyle, OklabReferenceAndChromaReduction) {
    // The published reference value for sRGB red.
    const OKLCH red(RGBComponents{1, 0, 0});
    EXPECT_NEAR(red.l, 0.62796, 1e-5);
    EXPECT_NEAR(red.c, std::hypot(0.22486, 0.12585), 1e-5);
    EXPECT_NEAR(red.h, 29.2339, 1e-3);
    EXPECT_EQ(red.hex(), "#FF0000");
    EXPECT_LT(OKLCH(RGBComponents{0.5, 0.5, 0.5}).c, 1e-6);

    EXPECT_EQ(OKLCH(1.2, 0, 40).hex(), "#FFFFFF");  // no chroma to lower
    // This chroma lies outside sRGB at that lightness and hue, so it has to be lowered before a
    // hex colour can be written.
    const std::string reduced = OKLCH(0.7, 0.4, 150).hex();
    EXPECT_NE(reduced, "#000000");
    // Lowering chroma keeps the lightness and hue.
    const OKLCH back(*HexColor::components(reduced));
    EXPECT_NEAR(back.l, 0.7, 0.01);
    EXPECT_NEAR(back.h, 150, 2);
    EXPECT_LT(back.c, 0.4);
}

// The order of the colours does not matter and repeats add no weight: red wins over #3366CC
// wherever it stands. Unreadable entries are skipped, and only when none is left is there no
// style.
TEST(MobileSheetStyle, DarkSheetTakesTheMostColourfulHue) {
    EXPECT_FALSE(darkSheetStyle({}));
    EXPECT_FALSE(darkSheetStyle({"nope"}));
    const auto red = darkSheetStyle({"#FF0000"});
    ASSERT_TRUE(red);
    EXPECT_EQ(darkSheetStyle({"#3366CC", "x", "#FF0000"}), red);
    EXPECT_EQ(darkSheetStyle({"#FF0000", "#3366CC"}), red);
    EXPECT_EQ(darkSheetStyle({"#FF0000", "#FF0000", "#3366CC"}), red);
    EXPECT_NE(darkSheetStyle({"#3366CC"}), red);

    const auto grey = darkSheetStyle({"#808080"});
    ASSERT_TRUE(grey);
    for (const std::string& c : {grey->top, grey->bottom, grey->bar, grey->title, grey->text, grey->closeDisc, grey->folderFront, grey->folderBack,
                                 grey->folderEdge}) {
        // Equal red, green and blue pairs show that no tint has crept in, as a grey theme has no
        // real hue to take.
        EXPECT_EQ(c.substr(1, 2), c.substr(3, 2)) << c;
        EXPECT_EQ(c.substr(1, 2), c.substr(5, 2)) << c;
    }
    EXPECT_EQ(grey->top, grey->bottom);
    EXPECT_NEAR(OKLCH(*HexColor::components(grey->title)).l, 0.927, 0.003);
}

TEST(MobileSheetStyle, SpaceBarScrollsOnlyWhenTheIconsDoNotFit) {
    // One icon takes 34, a second adds 63, and a count of zero or below gives 0 rather than a
    // negative width.
    for (auto [count, width] : std::vector<std::pair<int, double>>{{-1, 0}, {0, 0}, {1, 34}, {2, 97}}) EXPECT_EQ(MobileSpaceBar::iconsWidth(count), width);
    // An exact fit does not scroll; half a point less does.
    EXPECT_FALSE(MobileSpaceBar::scrolls(2, 97));
    EXPECT_TRUE(MobileSpaceBar::scrolls(2, 96.5));
}
