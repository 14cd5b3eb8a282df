#include <gtest/gtest.h>

#include "MorvaneCore/Style/MacPopover.h"
#include "MorvaneCore/Style/PadLayout.h"
#include "MorvaneCore/Style/PadResizeDrag.h"
#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneCore/Style/Spring.h"

using namespace morvane;

TEST(LayoutRow, WorkedWidths) {
    // `inRow`: the sidebar keeps its place; `shown`: the panel's width in the row.
    struct Case { double window, agentWidth; bool sidebar, panel; double s, l, p; bool inRow; double shown, card; };
    for (const auto& c : std::vector<Case>{
             // While the card would be under 400 beside the sidebar with the panel at 320, the
             // sidebar leaves the row; the panel then keeps what the card can spare above 400.
             {720, 400, true, true, 216, 396, 396, false, 320, 720 - 10 - 10 - 328},
             {800, 400, true, true, 240, 440, 400, false, 372, 400},
             {1005, 400, true, true, 268, 552.75, 400, false, 400, 1005 - 10 - 10 - 408},
             // From 1006 on the sidebar fits; the panel narrows, down to 320, for the card's 400.
             {1006, 400, true, true, 268, 553.3, 400, true, 320, 400},
             {1024, 400, true, true, 268, 563.2, 400, true, 338, 400},
             {1280, 400, true, true, 268, 704, 400, true, 400, 594},
             // Without the panel the sidebar always fits.
             {800, 400, true, false, 240, 440, 400, true, 320, 550},
             {1280, 400, true, false, 268, 704, 400, true, 400, 1002},
             // Asked away, it stays away at every width.
             {800, 400, false, true, 240, 440, 400, false, 372, 400},
             {1024, 400, false, true, 268, 563.2, 400, false, 400, 1024 - 10 - 10 - 408},
             {900, 600, false, true, 268, 495, 495, false, 472, 400},
             {1280, 400, false, false, 268, 704, 400, false, 400, 1260},
             {2000, 900, true, true, 268, 760, 760, true, 760, 2000 - 268 - 10 - 768},
             {1280, 200, true, true, 268, 704, 320, true, 320, 1280 - 268 - 10 - 328},
             {300, 400, true, true, 90, 320, 320, false, 320, 0},  // never negative
         }) {
        const PadLayout::Facts facts{c.window, c.sidebar, c.panel, c.agentWidth};
        EXPECT_DOUBLE_EQ(PadLayout::sidebarWidth(c.window), c.s) << c.window;
        EXPECT_DOUBLE_EQ(PadLayout::panelLimit(c.window), c.l) << c.window;
        EXPECT_DOUBLE_EQ(PadLayout::panelWidth(c.agentWidth, c.window), c.p) << c.window;
        EXPECT_EQ(PadLayout::sidebarInRow(facts), c.inRow) << c.window << " " << c.sidebar << c.panel;
        const double leading = c.inRow ? c.s : PadLayout::outerInset;
        EXPECT_DOUBLE_EQ(PadLayout::shownPanelWidth(c.agentWidth, c.window, leading), c.shown) << c.window;
        EXPECT_DOUBLE_EQ(PadLayout::cardWidth(facts), c.card) << c.window << " " << c.sidebar << c.panel;
    }
    // The row adds up to the window: sidebar + card + gap + panel + outer inset.
    double w = 1440;
    EXPECT_DOUBLE_EQ(PadLayout::sidebarWidth(w) + PadLayout::cardWidth({w, true, true, 400}) + 8 + 400 + 10, w);
}

TEST(LayoutRow, RailPageSize) {
    EXPECT_EQ(PadLayout::railPageSize(720, 480, true, 400), (PadLayout::Size{320, 414}));
    EXPECT_EQ(PadLayout::railPageSize(1440, 900, false, 400), (PadLayout::Size{1012, 834}));
    EXPECT_EQ(PadLayout::railPageSize(1280, 200, true, 400), (PadLayout::Size{1280 - 268 - 10 - 408, 240}));
}

TEST(LayoutResize, DragsProposeFromTheStartAndTheRootClamps) {
    PadResizeDrag drag;
    EXPECT_EQ(drag.capsuleOpacity(false), 0);
    EXPECT_EQ(drag.capsuleOpacity(true), 0.6);
    EXPECT_EQ(drag.change(400, 100), 300);
    EXPECT_EQ(drag.capsuleOpacity(false), 0.9);
    EXPECT_EQ(PadLayout::storedAgentWidth(300, 1280), 320);
    // The handle moves as the panel grows; the proposal still counts from the start.
    EXPECT_EQ(drag.change(320, -50), 450);
    EXPECT_EQ(drag.change(450, 0), 400);
    drag.end();
    EXPECT_EQ(drag.capsuleOpacity(true), 0.6);
    EXPECT_EQ(drag.change(400, -500), 900);
    EXPECT_EQ(PadLayout::storedAgentWidth(900, 1280), 704);
    drag.end();
    EXPECT_DOUBLE_EQ(PadLayout::storedAgentWidth(PadResizeDrag::doubleClickWidth, 720), 396);
}

TEST(LayoutPopover, CardPlacementClampsIntoTheVisibleArea) {
    using namespace MacPopover;
    Rect visible{0, 0, 1000, 800};
    // siteInfo under an anchor at x 500: left edge 492, top 14 below the anchor's bottom (y 600).
    auto card = panelFrame({500, 600, 40, 20}, {300, 200}, siteInfo, visible);
    EXPECT_EQ(card, (Rect{492, 600 - 14 - 200, 300, 200}));
    // Near the right edge the card is pushed left.
    EXPECT_EQ(panelFrame({900, 600, 40, 20}, {300, 200}, siteInfo, visible).x, 700);
    // Near the bottom it is lifted to the bottom edge.
    EXPECT_EQ(panelFrame({500, 50, 40, 20}, {300, 200}, siteInfo, visible).y, 0);
    // Wider than the visible area: at its left edge.
    EXPECT_EQ(panelFrame({500, 600, 40, 20}, {1200, 200}, BelowTrailing{}, visible).x, 0);
    EXPECT_EQ(panelFrame({500, 600, 40, 20}, {100, 50}, BelowTrailing{}, visible), (Rect{440, 544, 100, 50}));
    EXPECT_EQ(windowFrame({10, 20, 100, 50}), (Rect{-14, -4, 148, 98}));
    EXPECT_TRUE((Placement{Under{1, 2}} == Placement{Under{1, 2}}));
    EXPECT_FALSE((Placement{Under{1, 2}} == Placement{BelowTrailing{}}));
    EXPECT_FALSE((Placement{Under{1, 2}} == Placement{Under{1, 3}}));
}

TEST(LayoutSpring, SettlesOnTheTargetWithoutRunningAway) {
    for (auto parameters : {Spring::panels, Spring::library, Spring::reset}) {
        Spring spring(0, parameters);
        spring.setTarget(268);
        double peak = 0, time = 0;
        while (spring.step(1.0 / 60) && time < 5) {
            time += 1.0 / 60;
            peak = std::max(peak, spring.value());
        }
        EXPECT_EQ(spring.value(), 268);
        EXPECT_LT(time, 3 * parameters.response + 0.5);
        EXPECT_LT(peak, 268 * 1.05);  // a lightly under-damped spring barely overshoots
        EXPECT_GT(time, parameters.response * 0.5);
    }
    Spring snapped(5);
    snapped.setTarget(10);
    snapped.snap(10);
    EXPECT_FALSE(snapped.step(1.0 / 60));
    EXPECT_EQ(snapped.value(), 10);
    // A long frame does not blow up.
    Spring slow(0);
    slow.setTarget(1);
    slow.step(10);
    EXPECT_LT(std::abs(slow.value()), 2);
}

TEST(LayoutSymbols, EveryNameTheWindowUsesHasAnIcon) {
    for (const char* name : {"sidebar.left", "plus", "xmark", "globe", "archivebox", "circle.fill", "ellipsis", "arrow.down", "pin.fill",
                             "star", "star.slash", "link", "character.cursor.ibeam", "paintpalette", "folder.badge.plus",
                             "square.and.arrow.up"})
        EXPECT_TRUE(PadSymbols::icon(name).has_value()) << name;
    EXPECT_FALSE(PadSymbols::icon("no.such.symbol").has_value());
    EXPECT_EQ(PadSymbols::iconOrFallback("no.such.symbol"), "image-missing-symbolic");
    EXPECT_TRUE(PadSymbols::isBundled(*PadSymbols::icon("globe")));
}
