/*
 * Checks the sidebar's size and placement arithmetic, then its drag to resize. The first test
 * calls functions for density, tab size, list height and mirroring to the right side. The second
 * drives SidebarResize objects, which remember their start width and whether they are snapped, so
 * the order of the update calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Sidebar/SidebarResize.h"

namespace morvane {
namespace {

TEST(SidebarMetrics, DensityTabSizeAndSide) {
    for (double h : {20.0, 28.0, 39.4}) EXPECT_EQ(sidebarDensity(h), SidebarDensity::compact) << h;
    // 39.5 is the lowest value here that counts as zod; infinity and NaN land there too.
    for (double h : {39.5, 40.0, 45.0, std::numeric_limits<double>::infinity(), std::nan("")}) EXPECT_EQ(sidebarDensity(h), SidebarDensity::zod) << h;
    // 50 is clamped down to 40 and 9 up to 11, while NaN falls back to the zod defaults.
    EXPECT_EQ(TabSize::make(50, 9, true), (TabSize{40, 11, true}));
    EXPECT_EQ(TabSize::make(std::nan(""), std::nan(""), false), TabSize::zod());
    EXPECT_EQ(TabSize::make(30.5, 14, false).rowHeight, 31);
    EXPECT_EQ(height(SidebarDensity::zod, 0), 0);
    EXPECT_EQ(height(SidebarDensity::zod, -3), 0);
    // Three rows of 40 with two gaps of 1 make 122.
    EXPECT_EQ(height(SidebarDensity::zod, 3), 122);
    EXPECT_EQ(height(SidebarDensity::compact, 3), 98);
    for (auto [row, tile, corner] : {std::tuple{40.0, 47.0, 10.0}, {32.0, 36.0, 8.0}, {28.0, 31.0, 7.0}}) {
        const auto size = TabSize::make(row, 14, false);
        EXPECT_EQ(size.tileHeight(), tile);
        EXPECT_EQ(size.rowCorner(), corner);
    }

    const Rect container{0, 0, 300, 500};
    // A mirrored point lands at 300 - 10 = 290; a rect also gives up its width, 300 - 10 - 50 =
    // 240.
    EXPECT_EQ(place(SidebarSide::right, Point{10, 7}, container), (Point{290, 7}));
    EXPECT_EQ(place(SidebarSide::right, Rect{10, 5, 50, 20}, container), (Rect{240, 5, 50, 20}));
    EXPECT_EQ(place(SidebarSide::left, Rect{10, 5, 50, 20}, container), (Rect{10, 5, 50, 20}));
    const Rect null{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0};
    EXPECT_TRUE(std::isinf(place(SidebarSide::right, null, container).x));
    EXPECT_EQ(placeDX(SidebarSide::right, 5), -5);
    EXPECT_EQ(cardMinX(SidebarSide::left, Rect{0, 0, 100, 10}, 8, 50), 108);
    EXPECT_EQ(cardMinX(SidebarSide::right, Rect{200, 0, 100, 10}, 8, 50), 142);
    EXPECT_EQ(toggleSymbol(SidebarSide::right), "sidebar.right");
}

TEST(SidebarMetrics, ResizeSnapsHidesAndClamps) {
    using O = SidebarResize::Outcome;
    SidebarResize wide(300);
    // Offsets count from the start width, not from the last call: 300 - 60 = 240 is 12 from 228
    // and snaps, while 300 - 57 = 243 is 15 away and lets go.
    EXPECT_EQ(wide.update(-60, 10), O::to(228));
    EXPECT_EQ(wide.update(-65, 200), O::to(228));  // the snap holds within reach at any speed
    EXPECT_EQ(wide.update(-57, 0), O::to(243));
    EXPECT_FALSE(wide.isSnapped());

    SidebarResize narrow(200);
    EXPECT_EQ(narrow.update(20, 0), O::to(220));  // 228 not reached yet
    EXPECT_EQ(narrow.update(30, 0), O::to(228));
    EXPECT_TRUE(narrow.isSnapped());
    // 200 - 120 = 80 hides the sidebar, whereas 300 - 180 = 120 further down is raised to the
    // minimum of 164.
    EXPECT_EQ(narrow.update(-120, 0), O::hide());
    EXPECT_FALSE(narrow.isSnapped());

    SidebarResize fast(200);
    EXPECT_EQ(fast.update(30, 80), O::to(230));  // too fast to snap
    SidebarResize edges(300);
    EXPECT_EQ(edges.update(-180, 0), O::to(164));
    EXPECT_EQ(edges.update(340, 0), O::to(500));
    EXPECT_EQ(SidebarWidth::clamped(164), 164);
    EXPECT_EQ(SidebarWidth::clamped(700), 500);
}

}  // namespace
}  // namespace morvane
