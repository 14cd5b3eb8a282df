/*
 * Checks the logic behind the find bar and page dialogs as plain values, without any window.
 * Commands turn into effects, frames are calculated from rectangles, and a dialog's list of
 * actions yields its button order, keys and enabled states. Actions are referred to by their index
 * in the original list, not by their place on screen.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageDialogs.h"
#include "MorvaneCore/Page/PageFindBar.h"

using namespace morvane;

TEST(PageFindBar, CommandsOpenTheBarBeforeStepping) {
    using F = FindCommand;
    // With the bar closed, findNext only shows it; it steps once the bar is open. Searching for
    // the selection does not wait for the bar.
    EXPECT_EQ(F::of("findNext")->effect(false), F::Effect(F::ShowBar{}));
    EXPECT_EQ(F::of("findNext")->effect(true), F::Effect(F::Search{true}));
    EXPECT_EQ(F::of("findPrevious")->effect(true), F::Effect(F::Search{false}));
    EXPECT_EQ(F::of("find")->effect(true), F::Effect(F::ShowBar{}));
    EXPECT_EQ(F::of("useSelectionForFind")->effect(false), F::Effect(F::SearchSelection{}));
    EXPECT_FALSE(F::of("FindNext"));

    const Rect page{0, 0, 1000, 800};
    const Size bar{300, 40};
    // The bar ends 10 before the given edge: 700 - 300 - 10 = 390. The edge is held within the
    // page, so -50 counts as 0 and 1200 as 1000.
    EXPECT_EQ(FindBarPlacement::frame(page, 700.0, bar, 10, 0), (Rect{390, 750, 300, 40}));
    EXPECT_EQ(FindBarPlacement::frame(page, -50.0, bar, 10, 0).x, -310);
    EXPECT_EQ(FindBarPlacement::frame(page, 1200.0, bar, 10, 0).x, 690);
    // The last argument lifts the bar, 750 - 52 = 698, and a negative one counts as 0.
    EXPECT_EQ(FindBarPlacement::frame(page, std::nullopt, bar, 10, 52).y, 698);
    EXPECT_EQ(FindBarPlacement::frame(page, std::nullopt, bar, 10, -20).y, 750);

    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, 0.4}), (Rect{5, 10, 200, 0.4}));
    // The strip is at most 1 high and sits at the far end: 10 + 600 - 1 = 609. A smaller height is
    // kept, and a negative one becomes 0.
    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, 600}), (Rect{5, 609, 200, 1}));
    EXPECT_EQ(PageHostStrip::frame({5, 10, 200, -3}).height, 0);
    EXPECT_EQ(StatusBubbleStrip::frame({3, 4, 300, 20}), (Rect{3, 4, 300, 20}));
    EXPECT_EQ(StatusBubbleStrip::frame({3, 4, 2000, 900}), (Rect{3, 4, 540, 34}));

    // Everything scales from the side, 20 * 0.83 = 16.6; the line is 0.15 of that, 2.49. Rounding
    // calls for a tolerance.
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
    // Secondary buttons lead, then cancel, and the primary one comes last.
    EXPECT_EQ(three.displayOrder(), (std::vector<std::size_t>{1, 0, 2}));
    EXPECT_EQ(three.leadingOrder(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(three.trailingOrder(), (std::vector<std::size_t>{0, 2}));

    const DialogActions onePrimary({{"OK", R::primary}});
    EXPECT_EQ(onePrimary.defaultIndex(), 0u);
    // A lone button serves as cancel too, but its label shows the default key.
    EXPECT_EQ(onePrimary.cancelIndex(), 0u);
    EXPECT_EQ(onePrimary.key(0), "\u21A9");
    const DialogActions oneCancel({A::cancel()});
    EXPECT_FALSE(oneCancel.defaultIndex());
    EXPECT_EQ(oneCancel.displayOrder(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(oneCancel.key(0), "ESC");
    const DialogActions oneSecondary({{"Close", R::secondary}});
    EXPECT_EQ(oneSecondary.key(0), "ESC");
    const DialogActions twoSecondary({{"A", R::secondary}, {"B", R::secondary}});
    // With two secondary buttons neither is clearly the way out, so no cancel index or key is
    // assigned.
    EXPECT_FALSE(twoSecondary.cancelIndex());
    EXPECT_EQ(twoSecondary.key(0), "");
    const DialogActions twoPrimary({{"A", R::primary}, {"B", R::primary}, A::cancel()});
    EXPECT_EQ(twoPrimary.defaultIndex(), 0u);
    // Primary buttons are shown in reverse, which puts the first listed, the default, at the far
    // end.
    EXPECT_EQ(twoPrimary.displayOrder(), (std::vector<std::size_t>{2, 1, 0}));
    const DialogActions destroy({{"Delete", R::destructive}, A::cancel()});
    EXPECT_EQ(destroy.displayOrder(), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(destroy.key(0), "\u21A9");
    EXPECT_EQ(destroy.key(1), "ESC");

    // When text is required, whitespace alone does not count. Cancel stays enabled without text
    // and with the last flag set, so the dialog can be left.
    EXPECT_FALSE(three.isEnabled(2, std::string(" \n\t "), true, false));
    EXPECT_FALSE(three.isEnabled(2, std::nullopt, true, false));
    EXPECT_TRUE(three.isEnabled(2, std::string(" x "), true, false));
    EXPECT_FALSE(three.isEnabled(2, std::string("x"), false, true));
    EXPECT_TRUE(three.isEnabled(0, std::nullopt, true, true));
    EXPECT_TRUE(oneCancel.isEnabled(0, std::nullopt, true, true));

    // The second argument limits the radius: 15 cuts 16 down to 10 but leaves 8 alone.
    EXPECT_EQ(DialogCorner::radius(16, 15), 10);
    EXPECT_EQ(DialogCorner::radius(8, 15), 8);
    EXPECT_EQ(DialogCorner::radius(16, 26), 16);

    EXPECT_EQ(DialogPalette::of(true), DialogPalette::dark());
    EXPECT_FALSE(DialogPalette::dark().secondaryLip);
    // The expected channels are written as the same divisions by 255, because the comparison is
    // exact.
    EXPECT_EQ(DialogPalette::light().secondaryLip, (RGB{226 / 255.0, 226 / 255.0, 226 / 255.0}));
    EXPECT_EQ(DialogPalette::light().destructiveLip, (RGB{173.95 / 255, 37.63 / 255, 15.62 / 255}));
    EXPECT_EQ(DialogPalette::dark().listFill, (RGB{33.65 / 255, 39.35 / 255, 57.4 / 255}));
    EXPECT_EQ(DialogPalette::light().secondaryHoverAlpha, 0.05);
    EXPECT_TRUE(DialogPalette::dark().isDark);
    EXPECT_NE(DialogPalette::dark(), DialogPalette::light());
}
