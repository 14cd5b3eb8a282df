/*
 * Drives tab ownership for agent runs by hand: a run starts against a home tab, tab events are fed
 * in, and the outcome is read from the run's group or from the finished groups. Which tabs are
 * open and what time it is come in as arguments, so no window or clock is involved. Finished
 * groups are filed under the home tab's id, not the run's.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Mac/MacAgentRuns.h"

using namespace morvane;
using namespace std::chrono;

namespace {
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
auto open = [](UUID) { return true; };
auto describeAll = [](UUID t) { return std::optional(MacFinishedGroup::ClosedTab{"https://" + t.string().substr(0, 8) + ".test/", "T"}); };
}  // namespace

TEST(MacAgentRuns, AnotherRunsTabGivesNoHome) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    runs.start(id(200), id(1));
    // Tab 1 is already run 100's home, so run 200 starts with none; the first tab it opens, 5,
    // then becomes its home.
    EXPECT_EQ(runs.record(id(200))->group.home, std::nullopt);
    EXPECT_EQ(runs.record(id(100))->group.home, id(1));
    runs.opened(id(5), id(200));
    EXPECT_EQ(runs.record(id(200))->group.home, id(5));
    EXPECT_TRUE(runs.isAnotherRunsTab(id(1), id(200)));
}

TEST(MacAgentRuns, EndingClosesUnkeptTabsAndRecordsTheGroup) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    for (int t : {2, 3, 4}) runs.opened(id(t), id(100));
    runs.opened(id(1), id(100));  // the home: no change
    runs.toggleKeep(id(3));
    runs.toggleKeep(id(1));  // the home can never be kept
    auto isOpen = [](UUID t) { return t != id(4); };
    // Tab 4 counts as already closed, so it lands in neither list; tab 3 is kept, which leaves tab
    // 2 to close and makes the line say 1 tab.
    auto end = runs.end(id(100), isOpen, id(2), describeAll, sys_days{2026y / 1 / 1});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->ending.closing, (std::vector<UUID>{id(2)}));
    EXPECT_EQ(end->ending.kept, (std::vector<UUID>{id(3)}));
    EXPECT_TRUE(end->ending.selectHome);
    ASSERT_TRUE(runs.finished.contains(id(1)));
    EXPECT_EQ(runs.finished[id(1)].line(), "Done · 1 agent tab closed");
    EXPECT_TRUE(runs.endedOn.contains(id(1)));
    EXPECT_TRUE(runs.isKept(id(3)));
    // The first end took the run away, so a second one returns nothing.
    EXPECT_FALSE(runs.end(id(100), open, std::nullopt, describeAll, {}));
}

TEST(MacAgentRuns, FinishedGroupsExpireAfterTenMinutes) {
    MacAgentRuns runs;
    auto t0 = sys_days{2026y / 1 / 1};
    runs.start(id(100), id(1));
    runs.opened(id(2), id(100));
    runs.end(id(100), open, std::nullopt, describeAll, t0);
    // 599.9 seconds still holds the group; at exactly 600 it goes.
    runs.forgetFinished(t0 + milliseconds(599900));
    EXPECT_TRUE(runs.finished.contains(id(1)));
    runs.forgetFinished(t0 + 600s);
    EXPECT_FALSE(runs.finished.contains(id(1)));
}

TEST(MacAgentRuns, ClosingTheHomeReportsTheRun) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    runs.opened(id(2), id(100));
    runs.toggleKeep(id(2));
    // Closing a tab that isn't the home reports no run but still drops the tab from the kept set.
    EXPECT_EQ(runs.tabClosed(id(2)), std::vector<UUID>{});
    EXPECT_TRUE(runs.record(id(100))->group.kept.empty());
    EXPECT_EQ(runs.tabClosed(id(1)), std::vector<UUID>{id(100)});
    EXPECT_EQ(runs.record(id(100))->group.home, std::nullopt);
}

TEST(MacAgentRuns, RehomeAndBehind) {
    MacAgentGroup group(id(1));
    group.opened(id(2));
    group.opened(id(3));
    group.toggleKeep(id(3));
    // The old home 1 goes to the front of the tabs, the passed tab 4 follows, then the remaining
    // 2. Tabs 1 and 4 become kept, while 3 leaves both lists because a home is in neither.
    group.rehome(id(3), {id(4)});
    EXPECT_EQ(group.home, id(3));
    EXPECT_EQ(group.tabs, (std::vector<UUID>{id(1), id(4), id(2)}));
    EXPECT_EQ(group.kept, (std::set<UUID>{id(1), id(4)}));

    MacAgentRuns runs;
    runs.start(id(200), id(10));
    runs.opened(id(11), id(200));
    runs.start(id(100), id(20));
    runs.opened(id(21), id(100));
    runs.works(id(21), id(100), true);
    // What lies behind tab 21 is the other run's home and tab, home first; run 100's own home 20
    // isn't listed.
    EXPECT_EQ(runs.behind(id(21)), (std::vector<UUID>{id(10), id(11)}));
    EXPECT_EQ(runs.agentTabs().at(id(21)), id(100));
}
