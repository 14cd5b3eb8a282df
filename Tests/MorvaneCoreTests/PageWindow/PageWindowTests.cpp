/*
 * Checks the geometry and input rules of page windows: margins, insets, starting frames, dialog
 * placement, info bars, clicks, focus, full screen and haptic ticks. Most are functions that take
 * plain numbers and flags, so edges can be tested without a window. The full-screen and haptics
 * objects keep state, and their calls build on one another in the order written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/PageWindow/PageCardLayout.h"
#include "MorvaneCore/PageWindow/PageDetentHaptics.h"
#include "MorvaneCore/PageWindow/PageDialogPlacement.h"
#include "MorvaneCore/PageWindow/PageFullscreenWindow.h"
#include "MorvaneCore/PageWindow/PageInfoBar.h"
#include "MorvaneCore/PageWindow/PagePointerRules.h"
#include "MorvaneCore/PageWindow/PageWindowStart.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;

TEST(PageCardLayout, MarginInsetsAndFit) {
    // Margins are rounded and kept between 1 and 10. Values that are not finite give 10, even
    // minus infinity, which does not end at the lower bound.
    for (auto [in, out] : std::vector<std::pair<double, double>>{{0.4, 1}, {4.5, 5}, {12, 10}, {-INFINITY, 10}, {NAN, 10}, {3, 3}})
        EXPECT_EQ(PageMargin::clamped(in), out) << in;
    EXPECT_EQ(PageMargin::revealInside(3, true), 5);
    EXPECT_EQ(PageMargin::revealInside(8, false), 8);
    // The radius is 12 less the margin but at least 4: 12 - 10 = 2 is raised to 4, and 12 - 2 = 10
    // stands.
    EXPECT_EQ(PageMargin::cardRadius(10, 12, 4), 4);
    EXPECT_EQ(PageMargin::cardRadius(2, 12, 4), 10);
    EXPECT_EQ(PageMargin::titleStrip(3, true), 4);
    EXPECT_EQ(PageMargin::titleStrip(3, false), 7);
    EXPECT_TRUE(PageMargin::besideSidebar(0.6, 3, true));
    EXPECT_FALSE(PageMargin::besideSidebar(3.5, 3, false));

    // The fractions are dropped before the insets are taken, so the sums below work with 800 by
    // 600.
    const Size client{800.7, 600.2};
    EXPECT_EQ(PageViewInsets::of({10, 20, 780, 560}, true, client), (PageViewInsets{20, 10, 20, 10}));
    EXPECT_EQ(PageViewInsets::of({10, 20, 780, 560}, false, client), (PageViewInsets{20, 10, 20, 10}));
    // The insets are in the order top, left, bottom, right. With false, y is counted from the
    // bottom: y = 0 leaves 0 below and 600 - 570 = 30 above.
    EXPECT_EQ(PageViewInsets::of({10, 0, 780, 570}, false, client), (PageViewInsets{30, 10, 0, 10}));
    // Half a unit outside the client area is tolerated and gives 0, but a whole one is refused, as
    // is an empty frame or client.
    EXPECT_EQ(PageViewInsets::of({-0.5, 0, 800.5, 600}, true, client), (PageViewInsets{0, 0, 0, 0}));
    EXPECT_FALSE(PageViewInsets::of({-1, 0, 801, 600}, true, client));
    EXPECT_FALSE(PageViewInsets::of({0, 0, 0, 600}, true, client));
    EXPECT_FALSE(PageViewInsets::of({0, 0, 10, 10}, true, {0.9, 600}));
    // The way back from insets to a frame: width 400 - 10 - 5 = 385 and height 300 - 20 - 30 =
    // 250. y starts after the top inset, 100 + 20, or after the bottom one, 100 + 30, depending on
    // the flag.
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({100, 100, 400, 300}, true)), (Rect{110, 120, 385, 250}));
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({100, 100, 400, 300}, false)), (Rect{110, 130, 385, 250}));
    // Insets larger than the area give a size of 0, not a negative one.
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({0, 0, 10, 10}, false)), (Rect{10, 30, 0, 0}));

    EXPECT_FALSE(PageViewFit::misfit({0.4, 0.4, 100, 100}, {0, 0, 100, 100}));
    // Kept as a lambda so that the same check can run again under a locale with a decimal comma,
    // where 1.5 must still be written with a point.
    const auto check = [] { EXPECT_EQ(PageViewFit::misfit({1.5, 0, 800, 600}, {0, 0, 800, 600}), "at 1.5,0 800x600 in 800x600"); };
    check();
    CommaLocale::run(check);
    // Sizes are written with at most one decimal, so 100.26 becomes 100.3 and 50 stays 50.
    EXPECT_EQ(PageViewFit::misfit({10, 20, 100.26, 50}, {0, 0, 800, 600}), "at 10,20 100.3x50 in 800x600");
}

TEST(PageCardLayout, WindowsDialogsAndInfoBars) {
    using W = PageWindowStart::Window;
    const Rect a{0, 0, 1000, 800}, b{2000, 0, 600, 400};
    // The window with the last flag set wins over the earlier one with the other flag. Its centre
    // is 2300, 200, so x is 2300 - 100.5 = 2199.5, rounded to 2200.
    EXPECT_EQ(PageWindowStart::frame({201, 100}, {W{a, true, false}, W{b, false, true}}), (Rect{2200, 150, 201, 100}));
    // A window with an empty frame is passed over in spite of its flags; if no other is left,
    // there is no frame.
    EXPECT_EQ(PageWindowStart::frame({200, 100}, {W{{}, true, true}, W{a, false, false}}), (Rect{400, 350, 200, 100}));
    EXPECT_EQ(PageWindowStart::frame({201, 101}, {W{a, false, false}}), (Rect{400, 350, 201, 101}));  // 399.5 and 349.5 round away
    EXPECT_FALSE(PageWindowStart::frame({200, 100}, {W{{0, 0, 0, 10}, true, true}}));

    const Rect window{0, 0, 1000, 800}, page{100, 100, 800, 600};
    // A width of 39 is judged a sliver before its position counts. Otherwise the dialog's centre
    // decides: 500, 400 lies on the page, and 50, 50 only in the window.
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 39, 200}, page, window), PageDialogPlacement::sliver);
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 200, 200}, page, window), PageDialogPlacement::page);
    EXPECT_EQ(PageDialogPlacements::of({0, 0, 100, 100}, page, window), PageDialogPlacement::window);
    EXPECT_EQ(PageDialogPlacements::of({850, 650, 100, 100}, page, window), PageDialogPlacement::window);  // centre on the page's far edge
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 200, 200}, std::nullopt, window), PageDialogPlacement::window);
    // The centre is at x = 2000, beyond the window's 1000.
    EXPECT_EQ(PageDialogPlacements::of({1950, 300, 100, 100}, page, window), PageDialogPlacement::off);

    const auto bar = [](const char* json) { return PageInfoBar::from(Json::parse(json)); };
    EXPECT_EQ(bar(R"({"id":7,"message":"Saved","ok":"","cancel":"No","closeable":0})"),
              (PageInfoBar{7, "Saved", std::nullopt, std::string("No"), std::nullopt, false}));
    // The fraction is cut towards zero; rounding down would give -8.
    EXPECT_EQ(bar(R"({"id":-7.9,"message":"M"})")->id, -7);
    // Only a number equal to 0 has turned closeable off: text leaves it on, and 0.5 is not cut to
    // 0 as an id would be.
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":"no"})")->closeable);
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":true})")->closeable);
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":0.5})")->closeable);
    for (const char* bad : {R"({"id":1})", R"({"id":1,"message":""})", R"({"id":"1","message":"M"})", R"({"message":"M"})", "[]"})
        EXPECT_FALSE(bar(bad)) << bad;
    // Three bars take 40 each.
    EXPECT_EQ(PageInfoBar::inset(std::vector<PageInfoBar>(3)), 120);
}

TEST(PagePointerRules, TopDragAndFirstClicks) {
    using namespace PageTopDrag;
    EXPECT_EQ(band(70), 0);
    EXPECT_FALSE(holds(true, 70, 0, 1, false, 100));
    // The far edge is exclusive: 39 is held and 40 is not. The refusals after it each fail for one
    // reason, such as a third click or a last value of 13.
    EXPECT_TRUE(holds(true, 20, 39, 1, false, 100));
    EXPECT_FALSE(holds(true, 20, 40, 1, false, 100));
    EXPECT_FALSE(holds(true, 0, 5, 1, false, 13));
    EXPECT_FALSE(holds(true, 0, 5, 1, true, 100));
    EXPECT_FALSE(holds(true, 0, 5, 3, false, 100));
    EXPECT_FALSE(holds(false, 0, 5, 1, false, 100));
    // This call zooms, and each of the next five changes one argument of it and is refused.
    EXPECT_TRUE(zooms(true, true, 0, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 0, 10, 2, false, 100));
    EXPECT_FALSE(zooms(true, false, 0, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 5, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 0, 9, 2, false, 13));
    EXPECT_FALSE(zooms(true, true, 0, 9, 3, false, 100));
    // 0.05 after the first time is too soon to be current, and 0.2 is enough.
    EXPECT_FALSE(cursorIsCurrent(true, 10, 10.05));
    EXPECT_TRUE(cursorIsCurrent(true, 10, 10.2));
    EXPECT_FALSE(cursorIsCurrent(false, 10, 20));

    using namespace PageFirstClick;
    EXPECT_TRUE(broughtForward(true, 10.04, 10.0));
    // A click 0.04 after the window came forward is the one that raised it, so it does not reach
    // the page; at 0.2 it does.
    EXPECT_FALSE(reachesPage(true, 10.04, 10.0, true));
    EXPECT_TRUE(reachesPage(true, 10.2, 10.0, true));
    EXPECT_FALSE(reachesPage(true, 10.2, 10.0, false));
    EXPECT_FALSE(reachesPage(false, 20, 10, true));
    EXPECT_TRUE(reachesPage(true, std::nullopt, 10.0, true));
    // With no time to compare, the flag alone decides.
    EXPECT_FALSE(broughtForward(true, 10, std::nullopt));
    EXPECT_TRUE(broughtForward(false, 10, std::nullopt));
    EXPECT_FALSE(sidebarRowTakesClick(true, false));
    EXPECT_TRUE(sidebarRowTakesClick(true, true));
    EXPECT_EQ(floatingSidebarClick(false, false), (FloatingSidebarClick{true, false}));
    EXPECT_EQ(floatingSidebarClick(true, false), (FloatingSidebarClick{false, true}));
}

TEST(PagePointerRules, FocusFullscreenAndTicks) {
    using O = PageFocusSelection::Outcome;
    const std::vector<int> panes{2, 3};
    // The first value is the pane that has focus and the second the selected one, so equal values
    // need no action.
    EXPECT_EQ(PageFocusSelection::of(1, std::optional(1), panes, false, true), O::none);
    EXPECT_EQ(PageFocusSelection::of(3, std::optional(1), panes, false, false), O::selectPane);
    EXPECT_EQ(PageFocusSelection::of(3, std::optional(1), panes, true, false), O::none);
    // 9 is not among the panes, so there is nothing to select; the last flag decides whether focus
    // is brought back.
    EXPECT_EQ(PageFocusSelection::of(9, std::optional(1), panes, false, true), O::bringBack);
    EXPECT_EQ(PageFocusSelection::of(9, std::optional<int>(), panes, false, false), O::none);

    using Step = PageFullscreenWindow::Step;
    PageFullscreenWindow w;
    EXPECT_EQ(w.page(true, true, false), Step::stay);  // the user's own full screen
    EXPECT_EQ(w.page(false, true, false), Step::stay);
    // The window was not in full screen, so entering it is done for the page and remembered. That
    // memory is what lets the page's end take the window out again.
    EXPECT_EQ(w.page(true, false, false), Step::enter);
    // While the last flag is set nothing is done, but the memory stays, so the same call leaves
    // once the flag is clear.
    EXPECT_EQ(w.page(false, true, true), Step::stay);
    EXPECT_TRUE(w.enteredForPage);
    EXPECT_EQ(w.page(false, true, false), Step::leave);
    EXPECT_FALSE(w.enteredForPage);
    EXPECT_EQ(w.page(true, false, false), Step::enter);
    // The first report of a failure clears the memory and says so; a second one finds nothing to
    // clear.
    EXPECT_TRUE(w.windowFailedToEnterFullScreen());
    EXPECT_FALSE(w.windowFailedToEnterFullScreen());
    w.page(true, false, false);
    // The window left by itself, so a later full screen is not the page's to end.
    w.windowLeftFullScreen();
    EXPECT_EQ(w.page(false, true, false), Step::stay);

    PageDetentHaptics h{1};
    int ticks = 0;
    // 1.4 rounds to the current page 1, 1.6 to 2 and ticks, and 2.4 stays on 2. 6.2 is beyond 5
    // and is ignored, not clamped, as are the values that are not finite.
    for (double p : std::vector<double>{1.4, 1.6, 2.4, 6.2, NAN, INFINITY}) ticks += h.track(p, 0, 5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(h.page, 2);
    EXPECT_TRUE(h.track(-0.4, 0, 5));  // rounds to 0
    EXPECT_FALSE(h.track(1e300, 0, 5));
    // The page is already 0 after the track above, so landing there gives no tick.
    EXPECT_FALSE(h.land(0));
    EXPECT_TRUE(h.land(4));
}
