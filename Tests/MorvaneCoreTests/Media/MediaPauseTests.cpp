/*
 * Checks the three steps of pausing media across pages: targets picks the pages a Scope covers,
 * outcome judges what happened on one page from readings before and after, and Report gathers the
 * outcomes into a notice. They are tested separately with made-up values, so no page or engine is
 * involved.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/MediaPause.h"

using namespace morvane;
using namespace morvane::MediaPause;

TEST(MediaPauseScope, OnlyExceptAndProfileFilters) {
    const UUID w = UUID::random(), s = UUID::random(), p = UUID::random();
    const Page inWindow{UUID::random(), w, std::nullopt, p, true};
    const Page inSpace{UUID::random(), std::nullopt, s, std::nullopt, true};
    const Page bare{UUID::random(), std::nullopt, std::nullopt, std::nullopt, true};
    const Page asleep{UUID::random(), w, s, p, false};
    // The sleeping page matches the window, space and profile used below, so it would show up if
    // the scope alone decided. inWindow is listed twice because targets keeps input order and does
    // not remove duplicates.
    const std::vector<Page> all{inWindow, asleep, inSpace, bare, inWindow};

    EXPECT_EQ(targets(all, Scope::everything()), (std::vector<Page>{inWindow, inSpace, bare, inWindow}));

    Scope byWindow{Names{{w}, {}, {}}, {}};
    EXPECT_TRUE(byWindow.includes(asleep));  // included, but never a target
    EXPECT_EQ(targets(all, byWindow), (std::vector<Page>{inWindow, inWindow}));
    // An empty set of names selects nothing, unlike std::nullopt in the same place, which sets no
    // limit.
    Scope emptyOnly{Names{}, {}};
    EXPECT_TRUE(targets(all, emptyOnly).empty());
    Scope byTab{Names{{}, {}, {bare.id}}, {}};
    EXPECT_EQ(targets(all, byTab), (std::vector<Page>{bare}));
    // Named by both: the exception wins, whichever set names it.
    Scope both{Names{{w}, {s}, {}}, Names{{}, {}, {inWindow.id}}};
    // inWindow is already excepted by its id; excepting the space removes inSpace as well, which
    // leaves nothing.
    both.except.spaces.insert(s);
    EXPECT_TRUE(targets(all, both).empty());

    // The profile filter is an optional within an optional. Here the outer one is set and the
    // inner one empty, which selects pages without a profile; leaving the filter out, as above,
    // accepts pages of either sort.
    Scope noProfile{std::nullopt, {}, std::optional<UUID>{}};
    EXPECT_EQ(targets(all, noProfile), (std::vector<Page>{inSpace, bare}));
    Scope profileP{std::nullopt, {}, std::optional<UUID>{p}};
    EXPECT_EQ(targets(all, profileP), (std::vector<Page>{inWindow, inWindow}));
}

// The rows agree with this reading: media counts as having played if before is true, the answer's
// flag is true or its first number is above zero, otherwise the page is quiet. If it played, after
// being true or a second number above zero means keptPlaying, and the rest is paused. So {false,
// 2, 1} kept playing, {false, 1, 0} paused, and negative numbers count as none.
TEST(MediaPauseOutcome, EveryRowOfTheTable) {
    struct Case { bool before, after; std::optional<EngineAnswer> answer; Outcome expected; };
    const std::vector<Case> cases{
        {true, true, std::nullopt, Outcome::keptPlaying},
        {true, true, EngineAnswer{true, 1, 0}, Outcome::keptPlaying},
        {true, false, EngineAnswer{true, 1, 1}, Outcome::keptPlaying},
        {true, false, std::nullopt, Outcome::paused},
        {true, false, EngineAnswer{false, 0, 0}, Outcome::paused},
        {false, true, std::nullopt, Outcome::quiet},
        {false, false, std::nullopt, Outcome::quiet},
        {false, true, EngineAnswer{false, 0, 0}, Outcome::quiet},
        {false, false, EngineAnswer{false, -1, -2}, Outcome::quiet},
        {false, true, EngineAnswer{true, 0, 0}, Outcome::keptPlaying},
        {false, false, EngineAnswer{false, 2, 1}, Outcome::keptPlaying},
        {false, false, EngineAnswer{true, 0, 0}, Outcome::paused},
        {false, false, EngineAnswer{false, 1, 0}, Outcome::paused},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(outcome(cases[i].answer, cases[i].before, cases[i].after), cases[i].expected) << "case " << i;
}

TEST(MediaPauseReport, CollectsByOutcomeAndWordsTheNotice) {
    Report<int> report;
    EXPECT_EQ(report.toast(), "Nothing Is Playing");
    // A quiet page leaves no trace, so the report still equals an empty one.
    report.add(1, Outcome::quiet);
    EXPECT_EQ(report, Report<int>{});
    report.add(2, Outcome::paused);
    EXPECT_EQ(report.toast(), "Paused 1 Tab");
    report.add(3, Outcome::keptPlaying);
    report.add(4, Outcome::keptPlaying);
    report.add(5, Outcome::keptPlaying);
    EXPECT_EQ(report.toast(), "Paused 1 Tab, 3 Kept Playing");
    EXPECT_EQ(report.keptPlaying, (std::vector<int>{3, 4, 5}));

    // p counts paused tabs and k those that kept playing. The word Tab or Tabs appears once,
    // agreeing with the number beside it, and 1000 is written without a separator.
    struct Case { std::size_t p, k; std::string text; };
    for (const auto& c : std::vector<Case>{{12, 0, "Paused 12 Tabs"},
                                           {0, 1, "1 Tab Kept Playing"},
                                           {0, 1000, "1000 Tabs Kept Playing"},
                                           {2, 1, "Paused 2 Tabs, 1 Kept Playing"}})
        EXPECT_EQ(toastText(c.p, c.k), c.text);
}
