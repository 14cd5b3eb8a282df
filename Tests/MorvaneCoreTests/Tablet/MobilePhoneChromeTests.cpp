#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobileCoachMark.h"
#include "MorvaneCore/Tablet/MobileCommandBar.h"
#include "MorvaneCore/Tablet/MobileLoadingBar.h"
#include "MorvaneCore/Tablet/MobileNewTabDrawer.h"

using namespace morvane;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Phase = MobileLoadingBar::Phase;
}  // namespace

TEST(MobileLoadingBar, RunsThroughItsPhases) {
    MobileLoadingBar bar;
    EXPECT_EQ(bar, (MobileLoadingBar{}));
    EXPECT_TRUE(bar.update(true, 0.4));
    EXPECT_EQ(bar.phase, Phase::loading);
    EXPECT_EQ(bar.progress, 0.4);
    // The line never moves back.
    EXPECT_FALSE(bar.update(true, 0.3));
    EXPECT_EQ(bar.progress, 0.4);
    EXPECT_TRUE(bar.update(true, 0.7));
    EXPECT_FALSE(bar.update(true, kNaN));
    EXPECT_TRUE(bar.update(true, 3));
    EXPECT_EQ(bar.progress, 1);
    EXPECT_EQ(bar.width(300), 300);
    EXPECT_TRUE(bar.update(false, 0));
    EXPECT_EQ(bar.phase, Phase::finishing);
    EXPECT_EQ(bar.progress, 1);
    EXPECT_FALSE(bar.update(false, 0));
    // A new load while finishing starts again from its own progress.
    MobileLoadingBar again = bar;
    EXPECT_TRUE(again.update(true, 0.2));
    EXPECT_EQ(again, (MobileLoadingBar{true, 0.2}));
    bar.faded();
    EXPECT_EQ(bar, MobileLoadingBar());
    EXPECT_FALSE(bar.update(false, 0.5));

    struct Start { double progress, expected; };
    for (const auto& c : std::vector<Start>{{1, 0}, {0.999, 0.999}, {-0.5, 0}, {kNaN, 0}, {0, 0}}) {
        MobileLoadingBar started;
        EXPECT_TRUE(started.update(true, c.progress)) << c.progress;
        EXPECT_EQ(started, (MobileLoadingBar{true, c.expected})) << c.progress;
    }
    EXPECT_EQ((MobileLoadingBar{true, 1.5}.progress), 1);
    EXPECT_EQ((MobileLoadingBar{true, kNaN}.progress), 0);
    EXPECT_EQ((MobileLoadingBar{false, 0.5}), MobileLoadingBar());

    MobileLoadingBar loading{true, 0.25};
    loading.faded();
    EXPECT_EQ(loading, (MobileLoadingBar{true, 0.25}));
    EXPECT_EQ(loading.width(400), 100);
    EXPECT_EQ(MobileLoadingBar().width(400), 0);
}

TEST(MobileLoadingBar, SpanAndFinishingCurve) {
    const auto wide = MobileLoadingBar::span(100, 10);
    EXPECT_DOUBLE_EQ(wide.x, 15.28);
    EXPECT_DOUBLE_EQ(wide.width, 69.44);
    EXPECT_EQ(MobileLoadingBar::span(20, 10), (MobileLoadingBar::Span{10, 0}));
    EXPECT_EQ(MobileLoadingBar::span(100, -4), (MobileLoadingBar::Span{0, 100}));
    EXPECT_EQ(MobileLoadingBar::span(100, kNaN), (MobileLoadingBar::Span{0, 100}));
    EXPECT_EQ(MobileLoadingBar::thickness, 1.3333333333333333);

    EXPECT_EQ(MobileLoadingBar::finishShare(0), 0);
    EXPECT_EQ(MobileLoadingBar::finishShare(-1), 0);
    EXPECT_EQ(MobileLoadingBar::finishShare(kNaN), 0);
    EXPECT_EQ(MobileLoadingBar::finishShare(0.45), 1);
    EXPECT_EQ(MobileLoadingBar::finishShare(5), 1);
    // The normaliser is the run's own length, so the curve meets 1 without a jump.
    const auto F = [](double t) { return 0.08 * (1 - std::exp(-t / 0.08)) - 0.016 * (1 - std::exp(-t / 0.016)); };
    EXPECT_NEAR(F(0.45), 0.06371147494912852, 1e-17);
    EXPECT_NEAR(MobileLoadingBar::finishShare(std::nextafter(0.45, 0)), 1, 1e-12);
    EXPECT_DOUBLE_EQ(MobileLoadingBar::finishShare(0.1), F(0.1) / 0.06371147494912852);
    // It starts slowly (its speed rises from 0) and only ever grows.
    EXPECT_LT(MobileLoadingBar::finishShare(1e-4), 0.1 * 1e-4 / 0.45);
    double last = 0;
    for (int i = 1; i <= 90; ++i) {
        const double share = MobileLoadingBar::finishShare(i * 0.005);
        EXPECT_GT(share, last) << i;
        last = share;
    }
}

TEST(MobileNewTabDrawer, ReleaseHazeAndOpenness) {
    using D = MobileNewTabDrawer;
    EXPECT_EQ(D::releaseVelocity(3000, 100, 100.5), 0);
    EXPECT_EQ(D::releaseVelocity(3000, 0, 100), 20);
    EXPECT_EQ(D::releaseVelocity(500, 0, 100), 5);
    EXPECT_EQ(D::releaseVelocity(-600, 400, 100), 2);
    EXPECT_EQ(D::releaseVelocity(500, 400, 100), 0);  // moving away
    EXPECT_EQ(D::releaseVelocity(kNaN, 0, 100), 0);
    EXPECT_EQ(D::releaseVelocity(500, kNaN, 100), 0);

    EXPECT_EQ(D::haze(true, false, true), 0.175);
    EXPECT_EQ(D::haze(false, false, false), 0.49);
    EXPECT_EQ(D::haze(true, true, false), 0);
    EXPECT_EQ(D::backdropGradient(0.4, true), 0.4);
    EXPECT_EQ(D::backdropGradient(1.4, true), 1);
    EXPECT_EQ(D::backdropGradient(0.4, false), 0);
    EXPECT_EQ(D::controlsOpacity(60), 0.5);
    EXPECT_EQ(D::controlsOpacity(-10), 1);
    EXPECT_EQ(D::controlsOpacity(500), 0);
    EXPECT_EQ(D::materialOpacity(true, true, 0.3), 0.3);
    EXPECT_EQ(D::materialOpacity(true, false, 0.3), 1);
    EXPECT_EQ(D::materialOpacity(false, true, 0.3), 1);
    EXPECT_TRUE(D::keepsDrawerMaterial(true, true));
    EXPECT_FALSE(D::keepsDrawerMaterial(true, false));
    EXPECT_EQ(D::cornerRadius(0.5), 19);
    EXPECT_EQ(D::cornerRadius(2), 38);
    EXPECT_EQ(D::cornerRadius(kNaN), 0);
    EXPECT_EQ(D::bounce, (MobileMotion::Spring{0.3, 0.82}));

    D drawer;
    EXPECT_EQ(drawer, (D{false, D::FieldHold::none, false, false}));
    EXPECT_EQ(drawer.fieldOpenness(false, std::nullopt), 0);
    EXPECT_EQ(drawer.fieldOpenness(false, 0.6), 0.6);
    EXPECT_EQ(drawer.fieldOpenness(true, 0.6), 1);
    drawer.fieldHold = D::FieldHold::closed;
    EXPECT_EQ(drawer.fieldOpenness(false, 0.6), 0);
    drawer.fieldHold = D::FieldHold::open;
    EXPECT_EQ(drawer.fieldOpenness(false, 0.6), 1);
    EXPECT_EQ(drawer.listOpenness(0.3, 0.8), 0.3);
    EXPECT_EQ(drawer.fieldStyle(true), MobileSearchSheet::FieldStyle::standard);
    drawer.growsFromBar = true;
    EXPECT_EQ(drawer.listOpenness(0.3, 0.8), 0.8);
    EXPECT_EQ(drawer.fieldStyle(true), MobileSearchSheet::FieldStyle::lightPage);
    EXPECT_EQ(drawer.fieldStyle(false), MobileSearchSheet::FieldStyle::darkPage);
}

TEST(MobileCoachMark, TitleAndPath) {
    using namespace MobileCoachMark;
    EXPECT_EQ(std::string(title.before) + std::string(title.emphasis) + " " + std::string(title.after),
              "Tap Browse for Me for a faster answer");
    EXPECT_TRUE(shows(true, true));
    EXPECT_FALSE(shows(true, false));
    EXPECT_FALSE(shows(false, true));
    EXPECT_EQ(path({120, 300}, {240, 480}), (Path{{120, 300}, {120, 347}, {240, 347}, {240, 474}}));
    EXPECT_EQ(lineStart, 0x7B55FFu);
    EXPECT_EQ(lineEnd, 0xFF2D9Bu);
}

TEST(MobileCommandBar, TypedTextNamesACommand) {
    using MobileCommandBar::names;
    struct Case { std::string typed, title; bool names; };
    for (const auto& c : std::vector<Case>{{"a", "Archive", false},
                                           {" a\t", "Archive", false},
                                           {"new t", "New Tab", true},
                                           {"tab new", "New Tab", true},
                                           {"nw", "New Tab", false},
                                           {"NEW", "new tab", true},
                                           {"ne ne", "New Tab", true},       // one title word serves both
                                           {"new  \t tab", "New Tab", true},
                                           {"new window", "New Tab", false},
                                           {"ta", "New\u00A0Tab", true},    // split at any white space
                                           {"\u00C9C", "\u00C9cran Capture", true},
                                           {"  ", "New Tab", false},
                                           {"new", "", false},
                                           {"new", "   ", false},
                                           {"\U0001F600\U0001F600", "\U0001F600\U0001F600 Smile", true},
                                           {"e\u0301", "e", false}})           // whole characters only
        EXPECT_EQ(names(c.typed, c.title), c.names) << c.typed << " / " << c.title;
}

TEST(MobileCommandBar, MatchedCommandsMoveUnderTheLeadingRows) {
    using MobileCommandBar::Part;
    struct Row { Part part; std::string title; bool operator==(const Row&) const = default; };
    const auto order = [](std::vector<Row> rows, std::string_view typed) {
        return MobileCommandBar::order(std::move(rows), typed, [](const Row& r) { return r.part; },
                                       [](const Row& r) { return r.title; });
    };
    const Row lead{Part::lead, "Go to example.com"}, other{Part::other, "close encounters"}, close{Part::command, "Close Tab"},
        closeAll{Part::command, "Close All Tabs"}, newTab{Part::command, "New Tab"}, lead2{Part::lead, "Search"};
    EXPECT_EQ(order({lead, other, close}, "close"), (std::vector<Row>{lead, close, other}));
    EXPECT_EQ(order({lead, other, close}, "zzz"), (std::vector<Row>{lead, other, close}));
    EXPECT_EQ(order({other, newTab, close, closeAll}, "close"), (std::vector<Row>{close, closeAll, other, newTab}));
    EXPECT_EQ(order({lead, lead2, newTab, other, closeAll}, "tabs cl"), (std::vector<Row>{lead, lead2, closeAll, newTab, other}));
    // Only the leading run counts as lead; a lead row further down stays where it was.
    EXPECT_EQ(order({other, lead, close}, "close"), (std::vector<Row>{close, other, lead}));
    EXPECT_EQ(order({}, "close"), std::vector<Row>{});

    EXPECT_EQ(MobileCommandBar::listLimit(300, 250), 106);
    EXPECT_EQ(MobileCommandBar::listLimit(900, 100), 460);
    EXPECT_EQ(MobileCommandBar::listLimit(400, 100), 300);
    EXPECT_EQ(MobileCommandBar::listLimit(kNaN, 100), 106);
}
