#include <gtest/gtest.h>

#include <algorithm>

#include "MorvaneCore/FileTabs/MobilePDFViewer.h"

using namespace morvane;
using namespace morvane::PDFViewer;
namespace M = MobileShortcuts::Modifiers;

TEST(PDFViewerLabels, PagesAndIndicator) {
    EXPECT_EQ(pageLabel(-3, 5), "1 of 5");
    EXPECT_EQ(pageLabel(9, 5), "5 of 5");
    EXPECT_EQ(pageLabel(2, 12), "3 of 12");
    EXPECT_EQ(pageAccessibilityLabel(2, 12), "Page 3 of 12");
    EXPECT_EQ(pageLabel(0, 0), "");
    EXPECT_EQ(pageAccessibilityLabel(0, 0), "");

    Date t0{};
    Indicator one(1);
    one.held = true;
    EXPECT_FALSE(one.isVisible(t0));
    Indicator many(4);
    EXPECT_FALSE(many.isVisible(t0));
    many.moved(t0);
    EXPECT_TRUE(many.isVisible(t0 + std::chrono::milliseconds(1499)));
    EXPECT_FALSE(many.isVisible(t0 + std::chrono::milliseconds(1500)));
    EXPECT_EQ(many.fadesAt(), t0 + std::chrono::milliseconds(1500));
    many.held = true;
    EXPECT_TRUE(many.isVisible(t0 + std::chrono::hours(1)));
    EXPECT_EQ(many.fadesAt(), std::nullopt);
    EXPECT_EQ(accessibilityHint(Layout::fitWidth), "Switches to Fit to Page");
    EXPECT_EQ(layoutFromRaw(rawValue(Layout::fitPage)), Layout::fitPage);
    for (Action a : allActions()) EXPECT_EQ(actionFromRaw(rawValue(a)), a);
}

TEST(PDFViewerKeys, TableAndWindowShortcuts) {
    EXPECT_EQ(keys().size(), 17u);
    EXPECT_EQ(action({"\u2193", M::option}), Action::nextPage);
    EXPECT_EQ(action({"pagedown", 0}), Action::nextPage);
    EXPECT_EQ(action({"\u2191", M::command}), Action::firstPage);
    EXPECT_EQ(page(Action::firstPage, 0, 5), std::nullopt);
    EXPECT_EQ(page(Action::nextPage, 4, 5), std::nullopt);
    EXPECT_EQ(page(Action::nextPage, 1, 5), 2);
    EXPECT_EQ(page(Action::previousPage, 0, 5), std::nullopt);
    EXPECT_EQ(page(Action::lastPage, 1, 5), 4);
    EXPECT_EQ(page(Action::zoomIn, 1, 5), std::nullopt);
    EXPECT_TRUE(yieldsToText({"\u2192", 0}));
    EXPECT_FALSE(yieldsToText({"f", M::command}));

    using MobileShortcuts::Shortcut;
    std::vector<Shortcut> window{
        {MobileShortcuts::Action::find, "Find", {"f", M::command}, MobileShortcuts::Section::page, true, false},
        {MobileShortcuts::Action::reload, "Zoom", {"0", M::command}, MobileShortcuts::Section::page, true, false},
        {MobileShortcuts::Action::stop, "Stop", {"-", M::command}, MobileShortcuts::Section::agent, true, true},
    };
    auto left = keys(window);
    auto has = [&](Chord c) { return std::ranges::any_of(left, [&](const auto& e) { return e.first == c; }); };
    EXPECT_TRUE(has({"f", M::command})) << "the viewer keeps find";
    EXPECT_FALSE(has({"0", M::command}));
    EXPECT_TRUE(has({"-", M::command})) << "a contextual shortcut claims nothing";
    auto chords = windowChords({}, true);
    ASSERT_EQ(chords.size(), 18u);
    EXPECT_EQ(chords[0], (Chord{"1", M::command}));
    EXPECT_EQ(chords[1], (Chord{"1", M::control}));
}

TEST(PDFViewerMoves, ArrowsScalesAndGoTo) {
    EXPECT_EQ(arrow(Action::up, 0, 3, 0, 800, 0, 400), Move::stay());
    EXPECT_EQ(arrow(Action::up, 1, 3, 1000, 1800, 1000.4, 1400.4), Move::turn(0, Edge::bottom));
    EXPECT_EQ(arrow(Action::up, 1, 3, 1000, 1800, 1100, 1500), Move::scroll(-100));
    EXPECT_EQ(arrow(Action::down, 1, 3, 1000, 1800, 1000, 1400), Move::scroll(100));
    EXPECT_EQ(arrow(Action::down, 1, 3, 1000, 1800, 1400, 1800), Move::turn(2, Edge::top));
    EXPECT_EQ(arrow(Action::down, 2, 3, 2000, 2800, 2400, 2800), Move::stay());
    EXPECT_EQ(arrow(Action::find, 1, 3, 0, 1, 0, 1), Move::stay());
    EXPECT_DOUBLE_EQ(arrowStep(100), 40);

    EXPECT_DOUBLE_EQ(fitScale(Layout::fitWidth, 600, 800, 1240, 500, 20), 2);
    EXPECT_DOUBLE_EQ(fitScale(Layout::fitPage, 600, 800, 1240, 840, 20), 1);
    EXPECT_DOUBLE_EQ(fitScale(Layout::fitPage, 0, 800, 1240, 840, 20), 0);
    EXPECT_DOUBLE_EQ(zoomOut(1.2 * 0.8, 0.8), 0.8);
    EXPECT_DOUBLE_EQ(zoomIn(4.9, 0.5), 5);
    EXPECT_DOUBLE_EQ(zoomIn(9, 2), 10);

    struct Case { std::string text; std::optional<long> index; };
    for (const auto& c : std::vector<Case>{{" 7 ", 4}, {"0", 0}, {"1", 0}, {"3", 2}, {"-2", std::nullopt}, {"2a", std::nullopt},
                                           {"+3", std::nullopt}, {"\u0663", std::nullopt}, {"", std::nullopt},
                                           {std::string(30, '9'), 4}})
        EXPECT_EQ(goTo(c.text, 5), c.index) << c.text;
    EXPECT_EQ(goTo("1", 0), std::nullopt);
    EXPECT_EQ(sidebarTabs(0), std::vector<SidebarTab>{SidebarTab::thumbnails});
    EXPECT_EQ(sidebarTabs(2).size(), 2u);
}
