/*
 * Checks the bookkeeping that ties browser tabs to agent runs. Each run is keyed by its chat and
 * holds a group: a home tab, the tabs it opened and those marked to be kept. Starting, opening,
 * keeping and closing change the group, and ending a run decides what closes and leaves a finished
 * record on the home tab. The rows, footers and glow are derived from this state, so the tests
 * first play a sequence of events and then read the result.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"

using namespace morvane;
using namespace std::chrono;

namespace {
// Makes a readable, repeatable id from a number. The text is 36 characters plus the terminating
// NUL, hence 37. The number is written in hex with leading zeros, so ids sort by text in the same
// order as their numbers.
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
auto open = [](UUID) { return true; };
// The first eight characters of the id become the host, which gives each closed tab its own
// address.
auto describeAll = [](UUID t) { return std::optional(MacFinishedGroup::ClosedTab{"https://" + t.string().substr(0, 8) + ".test/", "T"}); };
}  // namespace

TEST(MacAgentRuns, AnotherRunsTabGivesNoHome) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    runs.start(id(200), id(1));
    // Tab 1 already belongs to the first run, so the second starts without a home, and the first
    // tab it opens then takes that place.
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
    // Tab 4 has already gone by the time the run ends, so it must turn up neither among the tabs
    // to close nor among the kept ones.
    auto isOpen = [](UUID t) { return t != id(4); };
    auto end = runs.end(id(100), isOpen, id(2), describeAll, sys_days{2026y / 1 / 1});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->ending.closing, (std::vector<UUID>{id(2)}));
    EXPECT_EQ(end->ending.kept, (std::vector<UUID>{id(3)}));
    // Tab 2 is selected and about to close, so the selection has to move to the home.
    EXPECT_TRUE(end->ending.selectHome);
    ASSERT_TRUE(runs.finished.contains(id(1)));
    EXPECT_EQ(runs.finished[id(1)].line(), "Done · 1 agent tab closed");
    EXPECT_TRUE(runs.endedOn.contains(id(1)));
    EXPECT_TRUE(runs.isKept(id(3)));
    // The first call removed the run, so ending it again yields nothing and can't close tabs
    // twice.
    EXPECT_FALSE(runs.end(id(100), open, std::nullopt, describeAll, {}));
}

TEST(MacAgentRuns, FinishedGroupsExpireAfterTenMinutes) {
    MacAgentRuns runs;
    auto t0 = sys_days{2026y / 1 / 1};
    runs.start(id(100), id(1));
    runs.opened(id(2), id(100));
    runs.end(id(100), open, std::nullopt, describeAll, t0);
    // At 599.9 seconds the record is still there; at exactly 600 it goes, so the limit itself
    // counts as expired.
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
    // Closing a member only takes it out of the group, along with its kept mark. Closing the home
    // returns the chats that lost it, while the run's record lives on without a home.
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
    // Tab 3 becomes the home, so it leaves the member list and loses its kept mark. The old home 1
    // and the passed tab 4 go to the front as kept members, and the unkept tab 2 follows.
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
    // Tab 21 belongs to run 100, so what lies behind it is the other run's tabs, home first.
    EXPECT_EQ(runs.behind(id(21)), (std::vector<UUID>{id(10), id(11)}));
    EXPECT_EQ(runs.agentTabs().at(id(21)), id(100));
}

TEST(MacAgentGroupRows, StateFooterAndDoneLine) {
    MacAgentGroup group(id(1));
    for (int t : {2, 3, 4}) group.opened(id(t));
    group.visit(id(2));
    group.visit(id(3));
    group.toggleKeep(id(3));
    struct Case { int tab; bool running; std::optional<int> working; MacAgentGroup::RowState expected; };
    using S = MacAgentGroup::RowState;
    // Kept outranks working. Working applies only while the run is going; otherwise a visited tab
    // is done and an unvisited one is waiting, even if it is named as the working tab.
    for (const auto& c : std::vector<Case>{
             {3, true, 3, S::kept}, {2, true, 2, S::working}, {2, false, 2, S::done},
             {4, true, 2, S::waiting}, {4, false, 4, S::waiting}, {4, true, 4, S::working},
         }) {
        auto working = c.working ? std::optional(id(*c.working)) : std::nullopt;
        EXPECT_EQ(group.state(id(c.tab), c.running, working), c.expected) << c.tab;
    }
    // Of three members one is kept, so two will close.
    EXPECT_EQ(group.footer(), (MacAgentGroup::Footer{"1 kept · 2 close when done", "Keep Ctrl+D"}));
    MacAgentGroup one(id(1));
    one.opened(id(2));
    EXPECT_EQ(one.footer(), (MacAgentGroup::Footer{"Agent group · 1 tab", "closes when done"}));
    one.opened(id(3));
    EXPECT_EQ(one.footer().lead, "Agent group · 2 tabs");

    struct Line { int closed, kept; std::string expected; };
    // Kept tabs are mentioned only when none were closed.
    for (const auto& c : std::vector<Line>{
             {1, 3, "Done · 1 agent tab closed"}, {2, 1, "Done · 2 agent tabs closed"}, {0, 0, "Done"}, {0, 2, "Done · 2 kept"}}) {
        MacFinishedGroup finished{id(9), id(1), std::vector<MacFinishedGroup::ClosedTab>(c.closed), std::vector<UUID>(c.kept), {}};
        EXPECT_EQ(finished.line(), c.expected);
    }
}

TEST(MacAgentGroupRows, GroupsTakeTheirHomesPlaceAndMembersLeaveTheList) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));  // H = 1 with member M = 2
    runs.opened(id(2), id(100));
    runs.start(id(200), id(5));  // a home without members is no group
    runs.start(id(50), std::nullopt);
    runs.opened(id(1), id(50));  // another run with the same home: the first chat by text wins
    runs.opened(id(6), id(50));
    auto groups = runs.groupsByHome();
    ASSERT_EQ(groups.size(), 1u);
    // Chat 50 started last but its id begins 00000032, which sorts before 00000064 for chat 100.
    // The winner's members are used alone, so tab 2 isn't merged in.
    EXPECT_EQ(groups.at(id(1)).chat, id(50));
    EXPECT_EQ(groups.at(id(1)).group.tabs, std::vector<UUID>{id(6)});

    MacAgentRuns single;
    single.start(id(100), id(1));
    single.opened(id(2), id(100));
    single.start(id(200), id(5));
    using Row = MacAgentRuns::Row;
    // Tab 2 is shown inside the group and would otherwise appear twice.
    EXPECT_EQ(single.rows({id(3), id(1), id(2), id(5)}),
              (std::vector<Row>{Row::ofTab(id(3)), Row::ofGroup(id(1), id(100)), Row::ofTab(id(5))}));
    // With the home absent from the list there is no group row to hold tab 2, so it stays as an
    // ordinary row.
    EXPECT_EQ(single.rows({id(2), id(3)}), (std::vector<Row>{Row::ofTab(id(2)), Row::ofTab(id(3))}));
}

TEST(MacAgentGroupRows, GlowFollowsTheRunOnTheTabThenTheEndedMark) {
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    runs.opened(id(2), id(100));
    runs.works(id(2), id(100), true);
    runs.start(id(200), id(7));
    runs.end(id(200), open, std::nullopt, describeAll, {});
    // Only chat 100 waits for the person, which shows that the need is looked up by the run's chat
    // and not by the tab.
    auto needs = [](UUID chat) -> std::optional<MobileAgentRuns::NeedsYou> {
        if (chat == id(100)) return MobileAgentRuns::NeedsYou::answer();
        return std::nullopt;
    };
    using Glow = MobileAgentGlow::Run;
    EXPECT_EQ(runs.glowRun(id(1), needs), Glow::working(MobileAgentRuns::NeedsYou::answer(), false));  // home, working elsewhere
    EXPECT_EQ(runs.glowRun(id(2), needs), Glow::working(MobileAgentRuns::NeedsYou::answer(), false));
    // Run 200 is over, and only the mark it left on its home still gives a glow.
    EXPECT_EQ(runs.glowRun(id(7), needs), Glow::ended());
    EXPECT_EQ(runs.glowRun(id(8), needs), std::nullopt);
    EXPECT_EQ(runs.glowRun(std::nullopt, needs), std::nullopt);
}

TEST(MacAgentGroupRows, AgentLineLowersTheFirstLetterUnlessAnAbbreviationOpens) {
    struct Case { std::string status, expected; };
    // A capital followed by another capital is taken for an abbreviation and left alone. A single
    // letter is lowered, and so is É, which takes more than one byte. A blank status drops the
    // separator as well.
    for (const auto& c : std::vector<Case>{
             {"  Reading the page \n", "Agent · reading the page"},
             {"X", "Agent · x"},
             {"PDF export", "Agent · PDF export"},
             {"3 tabs open", "Agent · 3 tabs open"},
             {" \t\n", "Agent"},
             {"", "Agent"},
             {"Éditer", "Agent · éditer"},
             {"thinking", "Agent · thinking"},
         }) {
        EXPECT_EQ(MacAgentRuns::agentLine(c.status), c.expected) << c.status;
    }
}

TEST(MacAgentRuns, SelectHomeOnlyWhenTheSelectedTabIsAboutToClose) {
    // Home 1, members 2 (kept) and 3; tab 9 lies outside the group.
    struct Case { std::optional<int> selected; bool homeOpen, expected; };
    // Only an unkept member that is selected while the home is open moves the selection. A kept,
    // outside or missing selection is left alone, and a closed home can't be selected.
    for (const auto& c : std::vector<Case>{
             {3, true, true}, {2, true, false}, {1, true, false}, {9, true, false}, {std::nullopt, true, false}, {3, false, false}}) {
        MacAgentGroup group(id(1));
        group.opened(id(2));
        group.opened(id(3));
        group.toggleKeep(id(2));
        auto isOpen = [&](UUID t) { return t != id(1) || c.homeOpen; };
        auto selected = c.selected ? std::optional(id(*c.selected)) : std::nullopt;
        EXPECT_EQ(group.ending(isOpen, selected).selectHome, c.expected) << c.selected.value_or(0) << c.homeOpen;
    }
}

TEST(MacAgentRuns, BlankClosedTabsLeaveNothingToReopenAndANewRunClearsTheHomesMarks) {
    auto t0 = sys_days{2026y / 1 / 1};
    MacAgentRuns runs;
    runs.start(id(100), id(1));
    runs.opened(id(2), id(100));
    // The tabs can't be described, so the record is still made but lists nothing to reopen, and
    // canReopen is false even at the moment of ending.
    runs.end(id(100), open, std::nullopt, [](UUID) { return std::optional<MacFinishedGroup::ClosedTab>(); }, t0);
    ASSERT_TRUE(runs.finished.contains(id(1)));
    EXPECT_TRUE(runs.finished[id(1)].closed.empty());
    EXPECT_FALSE(runs.finished[id(1)].canReopen(t0));
    EXPECT_TRUE(runs.endedOn.contains(id(1)));
    // A new run on the same home replaces the old outcome, so neither the finished record nor the
    // ended mark may linger beside it.
    runs.start(id(200), id(1));
    EXPECT_FALSE(runs.finished.contains(id(1)));
    EXPECT_FALSE(runs.endedOn.contains(id(1)));
}
