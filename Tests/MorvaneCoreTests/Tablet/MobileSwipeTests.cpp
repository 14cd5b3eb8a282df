#include <gtest/gtest.h>

#include <vector>

#include "MorvaneCore/Tablet/MobileSwipe.h"

using namespace morvane;
using namespace morvane::MobileSwipe;

namespace {
constexpr auto anywhere = MobileSwipeToNavigate::fromAnywhere;
constexpr auto edges = MobileSwipeToNavigate::fromEdges;
}  // namespace

TEST(MobileSwipeStart, EdgesModeTouchesAndScrollableContentDecide) {
    EXPECT_TRUE(mayStart(200, 400, anywhere));
    EXPECT_FALSE(mayStart(200, 400, edges));
    EXPECT_TRUE(mayStart(23.9, 400, edges));
    EXPECT_FALSE(mayStart(24, 400, edges));
    EXPECT_TRUE(mayStart(376.1, 400, edges));

    const std::vector<ScrollRoom> none;
    const std::vector<ScrollRoom> halfLeft{{0.5, 0}}, moreLeft{{0, 0}, {0.6, 0}}, moreRight{{0, 0.6}};
    struct Case { double x; MobileSwipeToNavigate mode; int touches; Point v; const std::vector<ScrollRoom>& rooms; bool starts; };
    for (const auto& c : std::vector<Case>{
             {200, anywhere, 1, {300, 0}, none, true},
             {200, anywhere, 2, {300, 0}, none, false},
             {10, anywhere, 2, {300, 0}, none, false},
             {200, anywhere, 0, {300, 0}, none, false},
             {200, anywhere, 1, {300, 200}, none, false},  // 1.5 × 200 is not below 300
             {200, anywhere, 1, {300, 199}, none, true},
             {200, edges, 1, {300, 0}, none, false},
             {10, edges, 1, {300, 0}, none, true},
             {200, anywhere, 1, {300, 0}, halfLeft, true},
             {200, anywhere, 1, {300, 0}, moreLeft, false},
             {200, anywhere, 1, {-300, 0}, moreLeft, true},
             {200, anywhere, 1, {-300, 0}, moreRight, false},
             {200, anywhere, 1, {300, 0}, moreRight, true},
             {10, anywhere, 1, {300, 0}, moreLeft, true},
             {390, edges, 1, {-300, 0}, moreRight, true},
         })
        EXPECT_EQ(pageSwipeStarts(c.x, 400, c.mode, c.touches, c.v, c.rooms), c.starts)
            << c.x << " " << c.touches << " " << c.v.x << "," << c.v.y << " rooms " << c.rooms.size();
}

TEST(MobileSwipeStart, ScrollRoomFromTheContentsOffsetAndInsets) {
    EXPECT_EQ(ScrollRoom::of(100, 1000, 400, 10, 20), (ScrollRoom{110, 520}));
    EXPECT_EQ(ScrollRoom::of(-30, 300, 400, 10, 0), (ScrollRoom{0, 0}));
}

TEST(MobileSwipeFinish, CountsFarSwipesAndFlicksInTheirOwnDirection) {
    struct Case { double translation, velocity; int direction; };
    for (const auto& c : std::vector<Case>{
             {140, 100, 0},     // exactly 35 % of 400
             {141, 100, 1},
             {-141, 0, -1},
             {31, 501, 1},
             {-31, -501, -1},
             {31, -501, 0},     // a flick against the translation
             {31, 500, 0},
             {30, 501, 0},
             {0, 900, 0},
         }) {
        EXPECT_EQ(direction(c.translation, c.velocity, 400), c.direction) << c.translation << " " << c.velocity;
        if (c.direction == 0) {
            EXPECT_EQ(navigation(c.translation, c.velocity, 400, true, true, true, true), Navigation::none);
        }
    }
}

TEST(MobileSwipeFinish, NavigationFallsBackToTheTabs) {
    struct Case { double translation; bool back, forward, otherTab, reopen; Navigation expected; };
    for (const auto& c : std::vector<Case>{
             {200, true, true, true, true, Navigation::back},
             {200, false, true, true, true, Navigation::archiveTab},
             {200, false, true, false, true, Navigation::none},
             {-200, true, true, true, true, Navigation::forward},
             {-200, true, false, true, true, Navigation::reopenTab},
             {-200, true, false, true, false, Navigation::none},
         })
        EXPECT_EQ(navigation(c.translation, 0, 400, c.back, c.forward, c.otherTab, c.reopen), c.expected)
            << c.translation << c.back << c.forward << c.otherTab << c.reopen;
}

TEST(MobileSwipeBar, DragMeaningByZoneAndAngle) {
    struct Case { Point v; bool previousZone, hasPrevious, searchZone; BarDrag expected; };
    for (const auto& c : std::vector<Case>{
             {{150, -100}, true, true, false, BarDrag::previousTab},   // exactly 1.5 to 1
             {{151, -100}, true, true, false, BarDrag::neighbour},
             {{-50, -100}, true, true, true, BarDrag::previousTab},
             {{0, 100}, true, true, false, BarDrag::tabRow},           // downward
             {{50, -100}, true, false, false, BarDrag::tabRow},
             {{99, -100}, false, false, true, BarDrag::searchSheet},
             {{100, -100}, false, false, true, BarDrag::neighbour},    // 45 degrees is not steeper
             {{99, -100}, true, false, true, BarDrag::searchSheet},
             {{10, 100}, false, false, true, BarDrag::tabRow},
             {{200, 10}, false, false, false, BarDrag::neighbour},
         })
        EXPECT_EQ(barDrag(c.v, c.previousZone, c.hasPrevious, c.searchZone), c.expected)
            << c.v.x << "," << c.v.y << " " << c.previousZone << c.hasPrevious << c.searchZone;
}

TEST(MobileSwipeBar, SearchPullAndPreviousTabThresholds) {
    EXPECT_DOUBLE_EQ(searchPullProgress(130), 0.5);
    EXPECT_EQ(searchPullProgress(300), 1);
    EXPECT_EQ(searchPullProgress(-5), 0);
    struct Case { double drag, velocity; bool opens; };
    for (const auto& c : std::vector<Case>{
             {200, -200, false}, {200, -199, true}, {90, 0, false}, {91, 0, true},
             {21, 501, true}, {21, 500, false}, {20, 900, false},
         }) {
        EXPECT_EQ(searchPullOpens(c.drag, c.velocity), c.opens) << c.drag << " " << c.velocity;
        EXPECT_EQ(switchesToPreviousTab(c.drag, c.velocity), c.opens) << c.drag << " " << c.velocity;
    }
    EXPECT_DOUBLE_EQ(previousTabProgress(50, 200), 0.25);
    EXPECT_EQ(previousTabProgress(0.5, 1), 0.5);  // a distance of 1 or less uses the raw drag
    EXPECT_EQ(previousTabProgress(3, 0.5), 1);
    EXPECT_EQ(previousTabProgress(-10, 200), 0);
}

TEST(MobileSwipeSheet, DragDownKeyboardAndRefresh) {
    EXPECT_TRUE(sheetDragStarts({10, 11}, false, 300));
    EXPECT_FALSE(sheetDragStarts({-11, 11}, false, 0));
    EXPECT_TRUE(sheetDragStarts({0, 11}, true, 0.5));
    EXPECT_FALSE(sheetDragStarts({0, 11}, true, 0.6));
    EXPECT_EQ(sheetDragDownPull(50, 20), 30);
    EXPECT_EQ(sheetDragDownPull(50, 80), 0);
    EXPECT_TRUE(sheetDragDownCloses(0, 701));
    EXPECT_FALSE(sheetDragDownCloses(70, 700));
    EXPECT_TRUE(sheetDragDownCloses(70.5, 0));
    EXPECT_FALSE(sheetUnderKeyboard(900, std::nullopt));
    EXPECT_TRUE(sheetUnderKeyboard(499, 500));
    EXPECT_FALSE(sheetUnderKeyboard(498.9, 500));
    EXPECT_TRUE(refreshes(128));
    EXPECT_FALSE(refreshes(127.9));
    EXPECT_TRUE(pullHandsOff(0));
    EXPECT_FALSE(pullHandsOff(0.1));
}
