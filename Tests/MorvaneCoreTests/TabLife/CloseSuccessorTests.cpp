/*
 * Covers what happens around closing and leaving tabs: which tab is shown next, how pinned and
 * favorite tabs close, where going back leads, and what a background tab's notice says. The
 * functions take plain values and predicates, so short strings stand for tabs and lambdas answer
 * whether a tab has a page or counts. ShownTabs is the stateful part, a newest-first list kept
 * within a limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/TabLife/CloseSuccessor.h"

using namespace morvane;

namespace {
const std::vector<std::string> five{"a", "b", "c", "d", "e"};
// Any name except "nopage" has a page, so one string is enough to set up the refused case.
auto withPage = [](const std::string& tab) { return tab != "nopage"; };
}  // namespace

TEST(CloseSuccessor, NextPrefersAnotherPreviousTabWithAPageElseTheListNeighbour) {
    struct Case {
        std::string closing;
        std::optional<std::string> previous;
        std::vector<std::string> list;
        std::optional<std::string> expected;
    };
    // The previous tab is taken if it is set, is not the closing tab and has a page. Otherwise the
    // list decides: closing "c" at index 2 gives "b" before it, while "a" at index 0 has nothing
    // before it and gives "b" after it. A tab alone in its list, or not in it, gives none.
    for (const auto& c : std::vector<Case>{
             {"c", "e", five, "e"},
             {"c", "c", five, "b"},        // previous is the closing tab
             {"c", "nopage", five, "b"},   // previous has no page
             {"c", std::nullopt, five, "b"},
             {"a", std::nullopt, five, "b"},
             {"a", std::nullopt, {"a"}, std::nullopt},
             {"z", std::nullopt, five, std::nullopt},
             {"b", std::nullopt, {"nopage", "b"}, "nopage"},  // the neighbour's page is not asked about
             {"b", std::nullopt, {"b", "x", "b"}, "x"},       // the first position counts
         }) {
        EXPECT_EQ(CloseSuccessor::next<std::string>(c.closing, c.previous, withPage, c.list), c.expected)
            << c.closing << " after " << c.previous.value_or("-");
    }
}

TEST(CloseSuccessor, PinnedAndFavoriteCloses) {
    using P = CloseSuccessor::PinnedClose;
    // Deselecting needs the first flag set and the two middle ones clear; any other mix here
    // unloads. The last flag then chooses between going home and keeping the page.
    EXPECT_EQ(CloseSuccessor::pinnedClose(true, true, false, true), P::unloadToPinnedPage);
    EXPECT_EQ(CloseSuccessor::pinnedClose(true, false, true, true), P::unloadToPinnedPage);
    EXPECT_EQ(CloseSuccessor::pinnedClose(false, false, false, false), P::unloadToPinnedPage);
    EXPECT_EQ(CloseSuccessor::pinnedClose(true, false, false, true), P::deselectGoingHome);
    EXPECT_EQ(CloseSuccessor::pinnedClose(true, false, false, false), P::deselectKeepingPage);

    EXPECT_TRUE(CloseSuccessor::counts(true, false));
    EXPECT_FALSE(CloseSuccessor::counts(true, true));
    EXPECT_FALSE(CloseSuccessor::counts(false, false));

    std::vector<std::string> shown{"fav", "cmdw", "nopage", "kept", "older"};
    auto counts = [](const std::string& t) { return t != "cmdw" && t != "nopage"; };
    // The search goes from newest to oldest, passes over the closing favorite and the two that do
    // not count, and stops at "kept" before it reaches "older".
    EXPECT_EQ(CloseSuccessor::afterDeselectedFavorite<std::string>("fav", false, shown, counts), "kept");
    // With the flag set there is no successor, although "kept" would still qualify.
    EXPECT_EQ(CloseSuccessor::afterDeselectedFavorite<std::string>("fav", true, shown, counts), std::nullopt);
    EXPECT_EQ(CloseSuccessor::afterDeselectedFavorite<std::string>("fav", false, std::vector<std::string>{"fav", "cmdw"}, counts),
              std::nullopt);

    // There is no list to fall back on: if the previous tab has no page or is the pinned tab
    // itself, the result is none.
    EXPECT_EQ(CloseSuccessor::afterPinned<std::string>("pin", false, "other", withPage), "other");
    EXPECT_EQ(CloseSuccessor::afterPinned<std::string>("pin", true, "other", withPage), std::nullopt);
    EXPECT_EQ(CloseSuccessor::afterPinned<std::string>("pin", false, "nopage", withPage), std::nullopt);
    EXPECT_EQ(CloseSuccessor::afterPinned<std::string>("pin", false, "pin", withPage), std::nullopt);
}

TEST(ShownTabs, LeftKeepsEachTabOnceNewestFirstWithinTheLimit) {
    ShownTabs<std::string> shown(3);
    for (const char* tab : {"a", "b", "c", "b"}) shown.left(tab);
    // Leaving "b" a second time moves it ahead of "c" instead of adding it twice.
    EXPECT_EQ(shown.newestFirst, (std::vector<std::string>{"b", "c", "a"}));
    shown.left("d");
    // The fourth distinct tab exceeds the limit of 3, so "a", the oldest, falls out.
    EXPECT_EQ(shown.newestFirst, (std::vector<std::string>{"d", "b", "c"}));

    // A limit of zero has to leave the list empty even right after an insertion.
    ShownTabs<std::string> none(0);
    none.left("a");
    EXPECT_TRUE(none.newestFirst.empty());
}

TEST(ShownTabs, ReplacePutsTheNewTabInTheOldOnesPlace) {
    ShownTabs<std::string> shown(5);
    shown.newestFirst = {"A", "C", "B"};
    shown.replace("A", "B");
    // "B" takes the first place from "A", and its older entry at the end goes, so it is still
    // listed once.
    EXPECT_EQ(shown.newestFirst, (std::vector<std::string>{"B", "C"}));
    shown.replace("Z", "C");
    // "Z" is not in the list, so nothing is replaced and "C" keeps its place.
    EXPECT_EQ(shown.newestFirst, (std::vector<std::string>{"B", "C"}));
    // Written directly, because left would not produce a repeated tab. The first "A" is replaced
    // and the second stays.
    shown.newestFirst = {"C", "A", "A"};
    shown.replace("A", "N");
    EXPECT_EQ(shown.newestFirst, (std::vector<std::string>{"C", "N", "A"}));
}

TEST(BackToReferrer, HistoryFirstThenCloseToTheReferrerUnlessSplitOrPinned) {
    using Step = BackToReferrer::Step;
    UUID tab = UUID::random(), opener = UUID::random();
    struct Case {
        bool canGoBack;
        std::optional<UUID> referrer;
        bool inSplit, pinned;
        Step expected;
    };
    // History comes first, even in a split or a pinned tab. Without it the tab closes to its
    // referrer, provided there is one, it is not the tab itself, and the tab is neither split nor
    // pinned.
    for (const auto& c : std::vector<Case>{
             {true, opener, true, true, Step::history()},
             {false, opener, false, false, Step::close(opener)},
             {false, tab, false, false, Step::none()},
             {false, opener, true, false, Step::none()},
             {false, opener, false, true, Step::none()},
             {false, std::nullopt, false, false, Step::none()},
         }) {
        EXPECT_EQ(BackToReferrer::step(c.canGoBack, tab, c.referrer, c.inSplit, c.pinned), c.expected);
        EXPECT_EQ(BackToReferrer::swipeBack(c.canGoBack, tab, c.referrer, c.inSplit, c.pinned), c.expected);
        EXPECT_EQ(BackToReferrer::canNavigateBack(c.canGoBack, tab, c.referrer, c.inSplit, c.pinned),
                  c.expected.kind != Step::Kind::none);
    }
    // Steps compare by target as well as kind; otherwise the table's close row would pass with any
    // tab.
    EXPECT_NE(Step::close(tab), Step::close(opener));
}

TEST(BackgroundTabToast, TextAndClick) {
    UUID work = UUID::random(), shown = UUID::random();
    // The first flag silences the notice, whatever the spaces are.
    EXPECT_EQ(BackgroundTabToast::text(true, work, shown, "Work"), std::nullopt);
    EXPECT_EQ(BackgroundTabToast::text(false, work, work, "Work"), "New Tab Created");
    EXPECT_EQ(BackgroundTabToast::text(false, std::nullopt, shown, "Work"), "New Tab Created");
    EXPECT_EQ(BackgroundTabToast::text(false, work, shown, ""), "New Tab Created");
    EXPECT_EQ(BackgroundTabToast::text(false, work, shown, std::nullopt), "New Tab Created");
    // The space is named if it is known, differs from the shown one and has a name that is not
    // empty.
    EXPECT_EQ(BackgroundTabToast::text(false, work, shown, "Work"), "New Tab Created in Work");

    auto open = [](const std::string& t) { return t != "closed"; };
    EXPECT_EQ(BackgroundTabToast::clickOpens<std::string>(std::vector<std::string>{"a", "b"}, open), "b");
    // The last tab of the list is the one to open. If it has been closed, the click does not fall
    // back to "a".
    EXPECT_EQ(BackgroundTabToast::clickOpens<std::string>(std::vector<std::string>{"a", "closed"}, open), std::nullopt);
    EXPECT_EQ(BackgroundTabToast::clickOpens<std::string>(std::vector<std::string>{}, open), std::nullopt);
}
