#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Page/PageCardLayout.h"
#include "MorvaneCore/Page/PageDetentHaptics.h"
#include "MorvaneCore/Page/PageDialogPlacement.h"
#include "MorvaneCore/Page/PageDialogs.h"
#include "MorvaneCore/Page/PageFindBar.h"
#include "MorvaneCore/Page/PageFullscreenWindow.h"
#include "MorvaneCore/Page/PageInfoBar.h"
#include "MorvaneCore/Page/PagePointerRules.h"
#include "MorvaneCore/Page/PageWindowStart.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;

TEST(PageFindBar, CommandsOpenTheBarBeforeStepping) {
    using F = FindCommand;
    EXPECT_EQ(F::of("findNext")->effect(false), F::Effect(F::ShowBar{}));
    EXPECT_EQ(F::of("findNext")->effect(true), F::Effect(F::Search{true}));
    EXPECT_EQ(F::of("findPrevious")->effect(true), F::Effect(F::Search{false}));
    EXPECT_EQ(F::of("find")->effect(true), F::Effect(F::ShowBar{}));
    EXPECT_EQ(F::of("useSelectionForFind")->effect(false), F::Effect(F::SearchSelection{}));
    EXPECT_FALSE(F::of("FindNext"));

    const Rect page{0, 0, 1000, 800};
    const Size bar{300, 40};
    EXPECT_EQ(FindBarPlacement::frame(page, 700.0, bar, 10, 0), (Rect{390, 750, 300, 40}));
    EXPECT_EQ(FindBarPlacement::frame(page, -50.0, bar, 10, 0).x, -310);
    EXPECT_EQ(FindBarPlacement::frame(page, 1200.0, bar, 10, 0).x, 690);
    EXPECT_EQ(FindBarPlacement::frame(page, std::nullopt, bar, 10, 52).y, 698);
    EXPECT_EQ(FindBarPlacement::frame(page, std::nullopt, bar, 10, -20).y, 750);

    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, 0.4}), (Rect{5, 10, 200, 0.4}));
    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, 600}), (Rect{5, 609, 200, 1}));
    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, -3}).height, 0);
    EXPECT_EQ(StatusBubbleStrip::frame({3, 4, 300, 20}), (Rect{3, 4, 300, 20}));
    EXPECT_EQ(StatusBubbleStrip::frame({3, 4, 2000, 900}), (Rect{3, 4, 540, 34}));

    EXPECT_NEAR(CopyCheck::side(20), 16.6, 1e-12);
    EXPECT_NEAR(CopyCheck::lineWidth(20), 2.49, 1e-12);
    const auto p = CopyCheck::points(20);
    for (auto [got, want] : {std::pair{p.start, Point{-7.055, 1.245}}, {p.bottom, Point{-2.822, 7.055}}, {p.end, Point{7.055, -7.055}}}) {
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
    }
}

TEST(PageDialogs, ButtonOrderKeysAndEnabling) {
    using A = DialogAction;
    using R = A::Role;
    const DialogActions three({A::cancel(), {"Later", R::secondary}, {"Save", R::primary}});
    EXPECT_EQ(three.displayOrder(), (std::vector<std::size_t>{1, 0, 2}));
    EXPECT_EQ(three.leadingOrder(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(three.trailingOrder(), (std::vector<std::size_t>{0, 2}));

    const DialogActions onePrimary({{"OK", R::primary}});
    EXPECT_EQ(onePrimary.defaultIndex(), 0u);
    EXPECT_EQ(onePrimary.cancelIndex(), 0u);
    EXPECT_EQ(onePrimary.key(0), "\u21A9");
    const DialogActions oneCancel({A::cancel()});
    EXPECT_FALSE(oneCancel.defaultIndex());
    EXPECT_EQ(oneCancel.displayOrder(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(oneCancel.key(0), "ESC");
    const DialogActions oneSecondary({{"Close", R::secondary}});
    EXPECT_EQ(oneSecondary.key(0), "ESC");
    const DialogActions twoSecondary({{"A", R::secondary}, {"B", R::secondary}});
    EXPECT_FALSE(twoSecondary.cancelIndex());
    EXPECT_EQ(twoSecondary.key(0), "");
    const DialogActions twoPrimary({{"A", R::primary}, {"B", R::primary}, A::cancel()});
    EXPECT_EQ(twoPrimary.defaultIndex(), 0u);
    EXPECT_EQ(twoPrimary.displayOrder(), (std::vector<std::size_t>{2, 1, 0}));
    const DialogActions destroy({{"Delete", R::destructive}, A::cancel()});
    EXPECT_EQ(destroy.displayOrder(), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(destroy.key(0), "\u21A9");
    EXPECT_EQ(destroy.key(1), "ESC");

    EXPECT_FALSE(three.isEnabled(2, std::string(" \n\t "), true, false));
    EXPECT_FALSE(three.isEnabled(2, std::nullopt, true, false));
    EXPECT_TRUE(three.isEnabled(2, std::string(" x "), true, false));
    EXPECT_FALSE(three.isEnabled(2, std::string("x"), false, true));
    EXPECT_TRUE(three.isEnabled(0, std::nullopt, true, true));
    EXPECT_TRUE(oneCancel.isEnabled(0, std::nullopt, true, true));

    EXPECT_EQ(DialogCorner::radius(16, 15), 10);
    EXPECT_EQ(DialogCorner::radius(8, 15), 8);
    EXPECT_EQ(DialogCorner::radius(16, 26), 16);

    EXPECT_EQ(DialogPalette::of(true), DialogPalette::dark());
    EXPECT_FALSE(DialogPalette::dark().secondaryLip);
    EXPECT_EQ(DialogPalette::light().secondaryLip, (RGB{226 / 255.0, 226 / 255.0, 226 / 255.0}));
    EXPECT_EQ(DialogPalette::light().destructiveLip, (RGB{173.95 / 255, 37.63 / 255, 15.62 / 255}));
    EXPECT_EQ(DialogPalette::dark().listFill, (RGB{33.65 / 255, 39.35 / 255, 57.4 / 255}));
    EXPECT_EQ(DialogPalette::light().secondaryHoverAlpha, 0.05);
    EXPECT_TRUE(DialogPalette::dark().isDark);
    EXPECT_NE(DialogPalette::dark(), DialogPalette::light());
}

TEST(PageCardLayout, MarginInsetsAndFit) {
    for (auto [in, out] : std::vector<std::pair<double, double>>{{0.4, 1}, {4.5, 5}, {12, 10}, {-INFINITY, 10}, {NAN, 10}, {3, 3}})
        EXPECT_EQ(PageMargin::clamped(in), out) << in;
    EXPECT_EQ(PageMargin::revealInside(3, true), 5);
    EXPECT_EQ(PageMargin::revealInside(8, false), 8);
    EXPECT_EQ(PageMargin::cardRadius(10, 12, 4), 4);
    EXPECT_EQ(PageMargin::cardRadius(2, 12, 4), 10);
    EXPECT_EQ(PageMargin::titleStrip(3, true), 4);
    EXPECT_EQ(PageMargin::titleStrip(3, false), 7);
    EXPECT_TRUE(PageMargin::besideSidebar(0.6, 3, true));
    EXPECT_FALSE(PageMargin::besideSidebar(3.5, 3, false));

    const Size client{800.7, 600.2};
    EXPECT_EQ(PageViewInsets::of({10, 20, 780, 560}, true, client), (PageViewInsets{20, 10, 20, 10}));
    EXPECT_EQ(PageViewInsets::of({10, 20, 780, 560}, false, client), (PageViewInsets{20, 10, 20, 10}));
    EXPECT_EQ(PageViewInsets::of({10, 0, 780, 570}, false, client), (PageViewInsets{30, 10, 0, 10}));
    EXPECT_EQ(PageViewInsets::of({-0.5, 0, 800.5, 600}, true, client), (PageViewInsets{0, 0, 0, 0}));
    EXPECT_FALSE(PageViewInsets::of({-1, 0, 801, 600}, true, client));
    EXPECT_FALSE(PageViewInsets::of({0, 0, 0, 600}, true, client));
    EXPECT_FALSE(PageViewInsets::of({0, 0, 10, 10}, true, {0.9, 600}));
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({100, 100, 400, 300}, true)), (Rect{110, 120, 385, 250}));
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({100, 100, 400, 300}, false)), (Rect{110, 130, 385, 250}));
    EXPECT_EQ((PageViewInsets{20, 10, 30, 5}.frame({0, 0, 10, 10}, false)), (Rect{10, 30, 0, 0}));

    EXPECT_FALSE(PageViewFit::misfit({0.4, 0.4, 100, 100}, {0, 0, 100, 100}));
    const auto check = [] { EXPECT_EQ(PageViewFit::misfit({1.5, 0, 800, 600}, {0, 0, 800, 600}), "at 1.5,0 800x600 in 800x600"); };
    check();
    CommaLocale::run(check);
    EXPECT_EQ(PageViewFit::misfit({10, 20, 100.26, 50}, {0, 0, 800, 600}), "at 10,20 100.3x50 in 800x600");
}

TEST(PageCardLayout, WindowsDialogsAndInfoBars) {
    using W = PageWindowStart::Window;
    const Rect a{0, 0, 1000, 800}, b{2000, 0, 600, 400};
    EXPECT_EQ(PageWindowStart::frame({201, 100}, {W{a, true, false}, W{b, false, true}}), (Rect{2200, 150, 201, 100}));
    EXPECT_EQ(PageWindowStart::frame({200, 100}, {W{{}, true, true}, W{a, false, false}}), (Rect{400, 350, 200, 100}));
    EXPECT_EQ(PageWindowStart::frame({201, 101}, {W{a, false, false}}), (Rect{400, 350, 201, 101}));  // 399.5 and 349.5 round away
    EXPECT_FALSE(PageWindowStart::frame({200, 100}, {W{{0, 0, 0, 10}, true, true}}));

    const Rect window{0, 0, 1000, 800}, page{100, 100, 800, 600};
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 39, 200}, page, window), PageDialogPlacement::sliver);
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 200, 200}, page, window), PageDialogPlacement::page);
    EXPECT_EQ(PageDialogPlacements::of({0, 0, 100, 100}, page, window), PageDialogPlacement::window);
    EXPECT_EQ(PageDialogPlacements::of({850, 650, 100, 100}, page, window), PageDialogPlacement::window);  // centre on the page's far edge
    EXPECT_EQ(PageDialogPlacements::of({400, 300, 200, 200}, std::nullopt, window), PageDialogPlacement::window);
    EXPECT_EQ(PageDialogPlacements::of({1950, 300, 100, 100}, page, window), PageDialogPlacement::off);

    const auto bar = [](const char* json) { return PageInfoBar::from(Json::parse(json)); };
    EXPECT_EQ(bar(R"({"id":7,"message":"Saved","ok":"","cancel":"No","closeable":0})"),
              (PageInfoBar{7, "Saved", std::nullopt, std::string("No"), std::nullopt, false}));
    EXPECT_EQ(bar(R"({"id":-7.9,"message":"M"})")->id, -7);
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":"no"})")->closeable);
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":true})")->closeable);
    EXPECT_TRUE(bar(R"({"id":1,"message":"M","closeable":0.5})")->closeable);
    for (const char* bad : {R"({"id":1})", R"({"id":1,"message":""})", R"({"id":"1","message":"M"})", R"({"message":"M"})", "[]"})
        EXPECT_FALSE(bar(bad)) << bad;
    EXPECT_EQ(PageInfoBar::inset(std::vector<PageInfoBar>(3)), 120);
}

TEST(PagePointerRules, TopDragAndFirstClicks) {
    using namespace PageTopDrag;
    EXPECT_EQ(band(70), 0);
    EXPECT_FALSE(holds(true, 70, 0, 1, false, 100));
    EXPECT_TRUE(holds(true, 20, 39, 1, false, 100));
    EXPECT_FALSE(holds(true, 20, 40, 1, false, 100));
    EXPECT_FALSE(holds(true, 0, 5, 1, false, 13));
    EXPECT_FALSE(holds(true, 0, 5, 1, true, 100));
    EXPECT_FALSE(holds(true, 0, 5, 3, false, 100));
    EXPECT_FALSE(holds(false, 0, 5, 1, false, 100));
    EXPECT_TRUE(zooms(true, true, 0, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 0, 10, 2, false, 100));
    EXPECT_FALSE(zooms(true, false, 0, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 5, 9, 2, false, 100));
    EXPECT_FALSE(zooms(true, true, 0, 9, 2, false, 13));
    EXPECT_FALSE(zooms(true, true, 0, 9, 3, false, 100));
    EXPECT_FALSE(cursorIsCurrent(true, 10, 10.05));
    EXPECT_TRUE(cursorIsCurrent(true, 10, 10.2));
    EXPECT_FALSE(cursorIsCurrent(false, 10, 20));

    using namespace PageFirstClick;
    EXPECT_TRUE(broughtForward(true, 10.04, 10.0));
    EXPECT_FALSE(reachesPage(true, 10.04, 10.0, true));
    EXPECT_TRUE(reachesPage(true, 10.2, 10.0, true));
    EXPECT_FALSE(reachesPage(true, 10.2, 10.0, false));
    EXPECT_FALSE(reachesPage(false, 20, 10, true));
    EXPECT_TRUE(reachesPage(true, std::nullopt, 10.0, true));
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
    EXPECT_EQ(PageFocusSelection::of(1, std::optional(1), panes, false, true), O::none);
    EXPECT_EQ(PageFocusSelection::of(3, std::optional(1), panes, false, false), O::selectPane);
    EXPECT_EQ(PageFocusSelection::of(3, std::optional(1), panes, true, false), O::none);
    EXPECT_EQ(PageFocusSelection::of(9, std::optional(1), panes, false, true), O::bringBack);
    EXPECT_EQ(PageFocusSelection::of(9, std::optional<int>(), panes, false, false), O::none);

    using Step = PageFullscreenWindow::Step;
    PageFullscreenWindow w;
    EXPECT_EQ(w.page(true, true, false), Step::stay);  // the user's own full screen
    EXPECT_EQ(w.page(false, true, false), Step::stay);
    EXPECT_EQ(w.page(true, false, false), Step::enter);
    EXPECT_EQ(w.page(false, true, true), Step::stay);
    EXPECT_TRUE(w.enteredForPage);
    EXPECT_EQ(w.page(false, true, false), Step::leave);
    EXPECT_FALSE(w.enteredForPage);
    EXPECT_EQ(w.page(true, false, false), Step::enter);
    EXPECT_TRUE(w.windowFailedToEnterFullScreen());
    EXPECT_FALSE(w.windowFailedToEnterFullScreen());
    w.page(true, false, false);
    w.windowLeftFullScreen();
    EXPECT_EQ(w.page(false, true, false), Step::stay);

    PageDetentHaptics h{1};
    int ticks = 0;
    for (double p : std::vector<double>{1.4, 1.6, 2.4, 6.2, NAN, INFINITY}) ticks += h.track(p, 0, 5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(h.page, 2);
    EXPECT_TRUE(h.track(-0.4, 0, 5));  // rounds to 0
    EXPECT_FALSE(h.track(1e300, 0, 5));
    EXPECT_FALSE(h.land(0));
    EXPECT_TRUE(h.land(4));
}
