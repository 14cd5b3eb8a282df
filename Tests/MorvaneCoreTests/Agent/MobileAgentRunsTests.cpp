/*
 * Checks the rules that let several chats run agents at once: when a message starts or waits,
 * which tab a run holds, and whose cursor a tab shows. Most rules are plain functions that take
 * the running chats and tabs as arguments, so tables of cases cover them. The registry is the part
 * with state: starting, claiming, releasing and ending change which run owns a tab, and its cases
 * replay such steps in order before looking at the result.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentRunRegistry.h"
#include "MorvaneCore/Agent/MobileAgentRuns.h"

using namespace morvane;
using namespace morvane::MobileAgentRuns;
using namespace std::chrono;

namespace {
// Builds a readable, repeatable UUID by writing n as the first eight hex digits, so id(10) starts
// with 0000000A. The text has 36 characters, and the buffer's 37th byte holds the terminator. For
// the small positive numbers used here, a larger n also sorts later as text, which the ordering
// test relies on.
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
std::set<UUID> ids(std::initializer_list<int> ns) {
    std::set<UUID> set;
    for (int n : ns) set.insert(id(n));
    return set;
}
const Date t0 = sys_days{2026y / 3 / 1};
}  // namespace

// The chat's own run is looked at before the cap. With chats 1 to 4 running, chat 1 gets
// behindItsRun, not waitForSlot, because a free slot wouldn't let it start a second run. For a
// chat without a run, three others leave a slot and four don't.
TEST(MobileAgentRunsSend, FourSlotsAcrossChatsAndOneRunPerChat) {
    struct Case { int chat; std::set<UUID> running; Send expected; };
    for (const auto& c : std::vector<Case>{
             {1, {}, Send::startNow},
             {1, ids({2, 3, 4}), Send::startNow},
             {1, ids({2, 3, 4, 5}), Send::waitForSlot},
             {1, ids({2, 3, 4, 5, 6}), Send::waitForSlot},
             {1, ids({1}), Send::behindItsRun},
             {1, ids({1, 2, 3, 4}), Send::behindItsRun},  // its own run, even at the cap
         }) {
        EXPECT_EQ(send(id(c.chat), c.running, cap), c.expected) << c.chat << " with " << c.running.size() << " running";
    }
}

// The result holds positions in the queue, not chats. In the first case one run leaves three
// slots: position 0 starts A, 1 is A again and is skipped, 2 starts B, 3 is the paused C, and 4
// starts D, which fills the last slot before E. With five running, the free count of 4 - 5 must
// act as zero and not wrap to a large number.
TEST(MobileAgentRunsToStart, OneMessagePerChatPausedChatsWaitNoMoreThanTheFreeSlots) {
    struct Case { std::vector<int> queue; std::set<UUID> running, paused; std::vector<std::int64_t> expected; };
    // 1 = A, 2 = B, 3 = C, 4 = D, 5 = E, 9 = X
    for (const auto& c : std::vector<Case>{
             {{1, 1, 2, 3, 4, 5}, ids({9}), ids({3}), {0, 2, 4}},
             {{1, 2, 3, 4, 5}, {}, {}, {0, 1, 2, 3}},
             {{1, 2}, ids({6, 7, 8, 9}), {}, {}},            // no slot is free
             {{1, 2}, ids({5, 6, 7, 8, 9}), {}, {}},         // above the cap
             {{}, {}, {}, {}},
             {{1, 2, 1}, ids({1}), {}, {1}},                // a chat whose run goes on waits behind it
             {{3, 3}, {}, ids({3}), {}},                    // a stopped chat's queue never starts by itself
             {{3, 1, 2, 4, 5}, ids({6}), ids({3}), {1, 2, 3}},  // a paused chat takes no slot
         }) {
        std::vector<UUID> queue;
        for (int n : c.queue) queue.push_back(id(n));
        // A copy is passed so that the check below can tell whether the call changed its argument.
        // Chats picked during the call have to be tracked elsewhere, or the caller would see runs
        // that haven't started.
        auto running = c.running;
        EXPECT_EQ(toStart(queue, running, c.paused, cap), c.expected) << queue.size() << " queued";
        EXPECT_EQ(running, c.running);
    }
}

TEST(MobileAgentRunsTexts, WaitingLineNeedsAndLabels) {
    EXPECT_EQ(waitingLine(5), "5 tasks are running. This one starts when one of them finishes.");
    EXPECT_EQ(waitingLine(1), "1 tasks are running. This one starts when one of them finishes.");

    // The needs are ranked: an unsafe page comes before a confirmation, a confirmation before a
    // question, and a question before downloads. Once a page value is given, even secure or none
    // counts as unsafe, and only dangerous gets its own wording. A download count of zero or below
    // asks for nothing.
    struct Case { std::optional<MobilePageSecurity> unsafe; bool confirming, asking; std::int64_t downloads;
                  std::optional<NeedsYou> expected; std::string label; };
    for (const auto& c : std::vector<Case>{
             {MobilePageSecurity::dangerous, true, true, 1, NeedsYou::unsafePage(MobilePageSecurity::dangerous), "Agent paused · page is dangerous"},
             {MobilePageSecurity::insecure, false, false, 0, NeedsYou::unsafePage(MobilePageSecurity::insecure), "Agent paused · page is not secure"},
             {MobilePageSecurity::secure, false, false, 0, NeedsYou::unsafePage(MobilePageSecurity::secure), "Agent paused · page is not secure"},
             {MobilePageSecurity::none, false, false, 0, NeedsYou::unsafePage(MobilePageSecurity::none), "Agent paused · page is not secure"},
             {std::nullopt, true, true, 3, NeedsYou::confirmation(), "Waiting for your OK"},
             {std::nullopt, false, true, 3, NeedsYou::answer(), "Waiting for your answer"},
             {std::nullopt, false, false, 2, NeedsYou::download(), "Waiting for your OK"},
             {std::nullopt, false, false, 0, std::nullopt, ""},
             {std::nullopt, false, false, -1, std::nullopt, ""},
         }) {
        auto got = needs(c.unsafe, c.confirming, c.asking, c.downloads);
        EXPECT_EQ(got, c.expected) << c.label;
        if (got) EXPECT_EQ(label(*got), c.label);
    }
    // Both values share one label but still compare unequal, so equality looks at the page's
    // security and not just at the kind.
    EXPECT_NE(NeedsYou::unsafePage(MobilePageSecurity::secure), NeedsYou::unsafePage(MobilePageSecurity::none));
    EXPECT_EQ(NeedsYou::confirmation(), (NeedsYou{NeedsYou::Kind::confirmation, MobilePageSecurity::secure}));
}

// B0 is started before A0 at the same instant, yet A0 is listed first, so ties are settled by the
// chat's text and not by the order of the calls. C0 began a second earlier and leads. Passing no
// profile selects the runs without one, not all runs, which is why D0 is missing there but
// included in count() and running().
TEST(MobileAgentRunRegistry, VisibleRunsFollowTheProfileThenStartThenChatText) {
    MobileAgentRunRegistry registry;
    UUID profile = id(900);
    registry.start(id(0xB0), std::nullopt, t0, std::nullopt);
    registry.start(id(0xA0), std::nullopt, t0, std::nullopt);
    registry.start(id(0xC0), std::nullopt, t0 - 1s, std::nullopt);
    registry.start(id(0xD0), profile, t0 - 5s, std::nullopt);
    EXPECT_EQ(registry.visible(std::nullopt), (std::vector<UUID>{id(0xC0), id(0xA0), id(0xB0)}));
    EXPECT_EQ(registry.visible(profile), (std::vector<UUID>{id(0xD0)}));
    EXPECT_EQ(registry.visible(id(901)), std::vector<UUID>{});
    EXPECT_EQ(registry.count(), 4u);
    EXPECT_EQ(registry.running(), ids({0xA0, 0xB0, 0xC0, 0xD0}));
}

// A run never takes a tab another run holds, whether it starts there or claims it later.
TEST(MobileAgentRunRegistry, ARunNeverAdoptsAnotherRunsTab) {
    enum Op { start, claim, claimWorking, release, end };
    // The claimed field is compared for the two claim steps only; for the others it is a filler. A
    // tab of 0 in a start step means the run begins without a tab, and release ignores the chat.
    struct Step { Op op; int chat, tab; bool claimed; };
    // The tabs map must name each run that is left, even one that holds nothing, because its size
    // is compared with count(). In agentTabs the key is the tab and the value its chat. A start
    // with a free tab or a working claim sets that entry; a plain claim adds the tab without
    // setting it.
    struct Case { const char* name; std::vector<Step> steps; std::map<int, std::set<UUID>> tabs; std::map<UUID, UUID> agentTabs; };
    for (const auto& c : std::vector<Case>{
             {"home owned by another run", {{start, 1, 10, true}, {start, 2, 10, false}},
              {{1, ids({10})}, {2, {}}}, {{id(10), id(1)}}},
             {"claim refused, then allowed after release", {{start, 1, 10, true}, {start, 2, 0, true}, {claim, 2, 10, false},
                                                            {release, 0, 10, true}, {claim, 2, 10, true}},
              {{1, {}}, {2, ids({10})}}, {}},
             {"claim without a run", {{claim, 3, 10, false}}, {}, {}},
             {"restart drops the earlier tabs", {{start, 1, 10, true}, {claimWorking, 1, 11, true}, {start, 1, 12, true}},
              {{1, ids({12})}}, {{id(12), id(1)}}},
             {"working claim moves the agent tab, keeps the tab", {{start, 1, 10, true}, {claimWorking, 1, 11, true}},
              {{1, ids({10, 11})}}, {{id(11), id(1)}}},
             {"releasing the agent tab clears it", {{start, 1, 10, true}, {release, 0, 10, true}}, {{1, {}}}, {}},
             {"ending frees the tabs at once", {{start, 1, 10, true}, {end, 1, 0, true}, {start, 2, 10, true}},
              {{2, ids({10})}}, {{id(10), id(2)}}},
         }) {
        MobileAgentRunRegistry registry;
        for (const auto& s : c.steps) {
            switch (s.op) {
            case start: registry.start(id(s.chat), std::nullopt, t0, s.tab ? std::optional(id(s.tab)) : std::nullopt); break;
            case claim: EXPECT_EQ(registry.claim(id(s.tab), id(s.chat), false), s.claimed) << c.name; break;
            case claimWorking: EXPECT_EQ(registry.claim(id(s.tab), id(s.chat), true), s.claimed) << c.name; break;
            case release: registry.release(id(s.tab)); break;
            case end: registry.end(id(s.chat)); break;
            }
        }
        EXPECT_EQ(registry.count(), c.tabs.size()) << c.name;
        for (const auto& [chat, tabs] : c.tabs) {
            // ASSERT leaves the test here if the run is missing, so the next line doesn't
            // dereference an empty result.
            ASSERT_TRUE(registry[id(chat)]) << c.name;
            EXPECT_EQ(registry[id(chat)]->tabs, tabs) << c.name;
            for (auto t : tabs) {
                EXPECT_EQ(registry.owner(t), id(chat)) << c.name;
                EXPECT_FALSE(registry.isAnotherRunsTab(t, id(chat))) << c.name;
                // No case starts chat 99, so it stands for an outsider to whom each held tab must
                // look taken.
                EXPECT_TRUE(registry.isAnotherRunsTab(t, id(99))) << c.name;
            }
        }
        EXPECT_EQ(registry.agentTabs(), c.agentTabs) << c.name;
    }
    EXPECT_EQ(MobileAgentRunRegistry().owner(std::nullopt), std::nullopt);
}

// Candidates are tried as current, home, previous. In the third case tab 1 is usable but an own
// page, tab 2 isn't usable, and so tab 3 is taken.
TEST(MobileAgentRunsOwnTab, TakesTheFirstUsableCandidateThatIsNoOwnPage) {
    struct Case { std::optional<int> current, home, previous; std::set<UUID> usable, own; std::optional<int> expected; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, 2, 3, ids({2, 3}), {}, 2},
             {1, 2, 3, ids({1, 2, 3}), ids({1}), 2},
             {1, 2, 3, ids({1, 3}), ids({1}), 3},
             {1, 1, 1, ids({1}), {}, 1},
             {1, 2, 3, {}, {}, std::nullopt},
         }) {
        std::vector<UUID> askedOwn;
        auto usable = [&](UUID t) { return c.usable.contains(t); };
        // Records each tab the own-page question is put to. The check after the call proves that
        // usable is asked first, so own may count on being given a usable tab.
        auto own = [&](UUID t) { askedOwn.push_back(t); return c.own.contains(t); };
        auto opt = [](std::optional<int> n) { return n ? std::optional(id(*n)) : std::nullopt; };
        EXPECT_EQ(ownTab(usable, opt(c.current), opt(c.home), opt(c.previous), own), opt(c.expected));
        for (auto t : askedOwn) EXPECT_TRUE(c.usable.contains(t)) << "an own page asked of an unusable tab";
    }
    // Missing candidates must be skipped before either callback runs; both share this counter, and
    // it stays at zero.
    int calls = 0;
    auto counting = [&](UUID) { ++calls; return true; };
    EXPECT_EQ(ownTab(counting, std::nullopt, std::nullopt, std::nullopt, counting), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ownTab([](UUID) { return true; }, id(4), std::nullopt, std::nullopt), id(4));  // default: no own pages
}

// The reading tools are matched by exact name. Anything else counts as acting, so "Snapshot" with
// a capital and "readtext" both claim the tab. On the run's own tab even a read claims it.
TEST(MobileAgentRunsClaims, ReadingAnotherTabTakesNothingOver) {
    struct Case { std::string tool; bool ownTab, expected; };
    for (const auto& c : std::vector<Case>{
             {"click", false, true}, {"read_text", false, false}, {"snapshot", false, false}, {"find", false, false},
             {"screenshot", false, false}, {"Snapshot", false, true}, {"readtext", false, true}, {"read_text", true, true},
         }) {
        EXPECT_EQ(claims(c.tool, c.ownTab), c.expected) << c.tool << " own " << c.ownTab;
    }
    EXPECT_EQ(home(id(1), true), std::nullopt);
    EXPECT_EQ(home(id(1), false), id(1));
    EXPECT_EQ(home(std::nullopt, false), std::nullopt);
}

// Cursors on the tab come first: a running one wins over an earlier stopped one, and if none runs
// the first in the list is taken. The shown chat is the fallback, and only while its cursor runs,
// has no tab yet, and the tab asked about is the selected one. Two missing tabs don't count as a
// match, as the "no tab" case shows.
TEST(MobileAgentRunsCursorOwner, RunningCursorOnTheTabThenAnyThenTheShownChatOnTheSelectedTab) {
    const UUID tab = id(10), other = id(11);
    struct Case { const char* name; std::optional<UUID> over, selected, displayed; std::vector<Cursor> cursors; std::optional<UUID> expected; };
    for (const auto& c : std::vector<Case>{
             {"running wins", tab, std::nullopt, std::nullopt, {{id(1), tab, false}, {id(2), tab, true}}, id(2)},
             {"first stopped", tab, std::nullopt, std::nullopt, {{id(1), tab, false}, {id(2), tab, false}}, id(1)},
             {"shown chat without a tab", tab, tab, id(3), {{id(3), std::nullopt, true}}, id(3)},
             {"shown chat stopped", tab, tab, id(3), {{id(3), std::nullopt, false}}, std::nullopt},
             {"not the selected tab", tab, other, id(3), {{id(3), std::nullopt, true}}, std::nullopt},
             {"nothing shown", tab, tab, std::nullopt, {{id(3), std::nullopt, true}}, std::nullopt},
             {"no tab", std::nullopt, std::nullopt, id(3), {{id(3), std::nullopt, true}}, std::nullopt},
             {"cursor elsewhere", tab, tab, id(4), {{id(3), other, true}}, std::nullopt},
         }) {
        EXPECT_EQ(cursorOwner(c.over, c.selected, c.displayed, c.cursors), c.expected) << c.name;
    }
}
