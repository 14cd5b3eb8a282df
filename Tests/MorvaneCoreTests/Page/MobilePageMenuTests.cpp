#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Page/MobilePageBehindSearch.h"
#include "MorvaneCore/Page/MobilePageMenu.h"

using namespace morvane;
using namespace morvane::MobilePageMenu;

TEST(MobilePageMenu, TilesRowsAndTheirNames) {
    EXPECT_EQ(tiles(true), (std::vector<Tile>{Tile::findOnPage, Tile::summarize, Tile::pin, Tile::share}));
    EXPECT_EQ(tiles(false), (std::vector<Tile>{Tile::findOnPage, Tile::pin, Tile::share}));
    std::vector<std::string> labels, raws;
    for (Tile t : allCases<Tile>()) labels.emplace_back(label(t)), raws.emplace_back(rawValue(t));
    for (Row r : allCases<Row>()) labels.emplace_back(label(r)), raws.emplace_back(rawValue(r));
    EXPECT_EQ(labels, (std::vector<std::string>{"Find on Page", "Summarize", "Pin", "Share", "Display Options", "Translate", "Reader Mode",
                                                "Page Zoom", "Request Desktop Site", "Site Settings"}));
    EXPECT_EQ(raws, (std::vector<std::string>{"findOnPage", "summarize", "pin", "share", "displayOptions", "translate", "readerMode",
                                              "pageZoom", "requestDesktopSite", "siteSettings"}));
    EXPECT_EQ(enumFromRaw<Row>("pageZoom"), Row::pageZoom);
    EXPECT_EQ(enumFromRaw<Tile>("Pin"), std::nullopt);
    EXPECT_EQ(displayOptions, (std::array{Row::translate, Row::readerMode, Row::pageZoom, Row::requestDesktopSite}));
}

TEST(MobilePageMenu, TilesKeepTheSideOfFourAndAreCentred) {
    const double width = 400, side = (400 - 32.66 - 54.99) / 4;
    EXPECT_DOUBLE_EQ(tileSide(width), side);
    EXPECT_DOUBLE_EQ(tileWidth(width), side);
    for (int count : {3, 4}) {
        std::vector<Rect> frames = tileFrames(count, width);
        ASSERT_EQ(frames.size(), std::size_t(count));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_DOUBLE_EQ(frames[i].width, side);
            EXPECT_DOUBLE_EQ(frames[i].height, side);
            EXPECT_DOUBLE_EQ(frames[i].y, 80.9);
            if (i) {
                EXPECT_DOUBLE_EQ(frames[i].x - frames[i - 1].maxX(), 18.33);
            }
        }
        EXPECT_NEAR(frames.front().minX(), width - frames.back().maxX(), 1e-9) << count;
    }
    EXPECT_NEAR(tileFrames(4, width).front().x, 16.33, 1e-9);
    EXPECT_TRUE(tileFrames(0, width).empty());
    EXPECT_TRUE(tileFrames(-2, width).empty());
}

TEST(MobilePageMenu, SheetHeightGrowsByFourRowsWhenDisplayOptionsOpen) {
    const double closed = height(false, 400, 34);
    EXPECT_DOUBLE_EQ(closed, 80.9 + tileSide(400) + 39 + 48 + 16 + 48 + 16 + 55.7 + 22.3 + 34);
    EXPECT_NEAR(height(true, 400, 34) - closed, 192, 1e-9);
    EXPECT_NEAR(height(false, 400, 0), closed - 34, 1e-9);
}

TEST(MobilePageMenu, CapsuleMorphsFromPillToHome) {
    const Rect home{0, 0, 360, 47.3}, pill{100, 20, 160, 40};
    EXPECT_EQ(capsuleFold(home, pill, 0), (CapsuleFold{pill, 0, 1}));
    EXPECT_EQ(capsuleFold(home, pill, 1), (CapsuleFold{home, 1, 0}));
    EXPECT_EQ(capsuleFold(home, pill, 0.5), (CapsuleFold{{50, 10, 260, 43.65}, 0, 0}));
    EXPECT_DOUBLE_EQ(capsuleFold(home, pill, 0.75).controls, 0.5);
    EXPECT_DOUBLE_EQ(capsuleFold(home, pill, 0.25).plus, 0.5);
    EXPECT_EQ(capsuleFold(home, pill, 1.7), capsuleFold(home, pill, 1));
    EXPECT_EQ(capsuleFold(home, pill, -3), capsuleFold(home, pill, 0));
    EXPECT_EQ(capsuleFold(home, pill, std::nan("")), capsuleFold(home, pill, 0));
}

TEST(MobilePageMenu, ZoomStepsInTenthsWithinHalfToThree) {
    struct Case { double from; bool larger; double expected; };
    for (const auto& c : std::vector<Case>{
             {1.0, true, 1.1}, {1.0, false, 0.9}, {2.96, true, 3.0}, {3.0, true, 3.0}, {0.5, false, 0.5},
             {1.04, false, 0.9}, {1.25, true, 1.4}, {0.55, false, 0.5}, {7, false, 3.0}, {0.1, true, 0.5},
         })
        EXPECT_DOUBLE_EQ(zoom(c.from, c.larger), c.expected) << c.from << c.larger;
    double up = 0.5;
    for (int i = 0; i < 25; ++i) up = zoom(up, true);
    EXPECT_DOUBLE_EQ(up, 3.0);  // repeated steps land on tenths, never drift

    EXPECT_EQ(zoomLabel(1.0), std::nullopt);
    EXPECT_EQ(zoomLabel(1.004), std::nullopt);
    EXPECT_EQ(zoomLabel(0.5), "50%");
    EXPECT_EQ(zoomLabel(1.25), "125%");
    EXPECT_EQ(zoomLabel(0.125), "13%");  // halves away from zero
    EXPECT_EQ(zoomLabel(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(MobilePageMenu, ScrubbedTrackersText) {
    EXPECT_EQ(scrubbedLabel(1), (Scrubbed{"Morvane scrubbed 1 tracker", "1"}));
    EXPECT_EQ(scrubbedLabel(2), (Scrubbed{"Morvane scrubbed 2 trackers", "2"}));
    EXPECT_EQ(scrubbedLabel(0), std::nullopt);
    EXPECT_EQ(scrubbedLabel(-4), std::nullopt);
    EXPECT_EQ(restoreHint, "Problems? Tap to restore original page");
}

TEST(MobilePageBehindSearch, ShrinksToTheSideInsetsAndRisesToTheSafeTop) {
    using MobilePageBehindSearch::Transform;
    using MobilePageBehindSearch::transform;
    const Transform full = transform(Size{400, 800}, 47);
    EXPECT_DOUBLE_EQ(full.scale, 0.95);
    EXPECT_NEAR(full.shiftDown, 27, 1e-9);
    // The scaled page's top edge lands on the safe top.
    EXPECT_NEAR(800 / 2.0 - 800 * full.scale / 2 + full.shiftDown, 47, 1e-9);
    for (double width : {0.0, -5.0, std::nan("")}) EXPECT_EQ(transform(Size{width, 800}, 47), (Transform{1, 0})) << width;

    const Transform half = transform(Size{400, 800}, 47, 0.5);
    EXPECT_DOUBLE_EQ(half.scale, 0.975);
    EXPECT_NEAR(half.shiftDown, 13.5, 1e-9);
    EXPECT_EQ(transform(Size{400, 800}, 47, 2), full);
    EXPECT_EQ(transform(Size{400, 800}, 47, std::nan("")), (Transform{1, 0}));
    EXPECT_EQ(transform(Size{0, 800}, 47, 1), (Transform{1, 0}));
}
