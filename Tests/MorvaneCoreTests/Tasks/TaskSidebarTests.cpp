#include <gtest/gtest.h>

#include "MorvaneCore/Tasks/MobileTaskSidebar.h"

using namespace morvane;
using namespace morvane::MobileTaskSidebar;
using K = MobileTasks::State::Kind;

namespace {
UUID idOf(int n) {
    UUID::Bytes b{};
    b[15] = std::uint8_t(n);
    return UUID(b);
}
MobileTasks::State of(K kind) { return MobileTasks::State::of(kind); }
MobileTasks::State needs(MobileAgentRuns::NeedsYou why) { return MobileTasks::State::needsYou(why); }
}  // namespace

TEST(TaskSidebarStatusLine, EveryState) {
    using N = MobileAgentRuns::NeedsYou;
    struct Case {
        MobileTasks::State state;
        std::string step;
        long long closed;
        std::optional<std::string> failure;
        StatusLine expected;
    };
    for (const auto& c : std::vector<Case>{
             {needs(N::unsafePage(MobilePageSecurity::dangerous)), "", 0, {}, {"Needs you · agent paused · page is dangerous", Tone::needsYou}},
             {needs(N::unsafePage(MobilePageSecurity::insecure)), "", 0, {}, {"Needs you · agent paused · page is not secure", Tone::needsYou}},
             {needs(N::unsafePage(MobilePageSecurity::none)), "", 0, {}, {"Needs you · agent paused · page is not secure", Tone::needsYou}},
             {needs(N::confirmation()), "", 0, {}, {"Needs you · waiting for your OK", Tone::needsYou}},
             {needs(N::download()), "", 0, {}, {"Needs you · waiting for your OK", Tone::needsYou}},
             {needs(N::answer()), "", 0, {}, {"Needs you · waiting for your answer", Tone::needsYou}},
             {of(K::empty), "x", 3, {}, {"Nothing asked yet", Tone::quiet}},
             {of(K::working), "  Opening the booking page ", 0, {}, {"Task · opening the booking page", Tone::working}},
             {of(K::working), "PDF export", 0, {}, {"Task · PDF export", Tone::working}},
             {of(K::working), "   ", 0, {}, {"Task", Tone::working}},
             {of(K::working), "É", 0, {}, {"Task · é", Tone::working}},
             {of(K::done), "", -2, {}, {"Done", Tone::done}},
             {of(K::done), "", 1, {}, {"Done · 1 page closed", Tone::done}},
             {of(K::done), "", 3, {}, {"Done · 3 pages closed", Tone::done}},
             {of(K::stopped), "", 3, {}, {"Stopped", Tone::quiet}},
             {of(K::couldNotGoOn), "", 0, std::nullopt, {"Could not go on", Tone::failed}},
             {of(K::couldNotGoOn), "", 0, "...", {"Could not go on", Tone::failed}},
             {of(K::couldNotGoOn), "", 0, "Network error. Try again later.", {"Network error", Tone::failed}},
             {of(K::couldNotGoOn), "", 0, "Timed out...", {"Timed out", Tone::failed}},
             {of(K::couldNotGoOn), "", 0, "\n\r\n  First line \u2028Second line", {"First line", Tone::failed}},
         }) {
        EXPECT_EQ(statusLine(c.state, c.step, c.closed, c.failure), c.expected) << c.step << c.failure.value_or("");
    }
}

TEST(TaskSidebarStatusLine, ShortReasonCountsCharactersNotBytes) {
    const std::string exactly48(48, 'a');
    EXPECT_EQ(shortReason(exactly48), exactly48);
    EXPECT_EQ(shortReason(std::string(46, 'a') + " bcd"), std::string(46, 'a') + "…");
    std::string accents;
    for (int i = 0; i < 50; ++i) accents += "é";
    std::string cut;
    for (int i = 0; i < 47; ++i) cut += "é";
    EXPECT_EQ(shortReason(accents), cut + "…");
    EXPECT_EQ(lowered("OK"), "OK");
    EXPECT_EQ(lowered("A"), "a");
    EXPECT_EQ(lowered(" \n"), std::nullopt);
}

TEST(TaskSidebar, TitleFoldAndChoices) {
    EXPECT_EQ(title(std::string("New chat"), "Flights"), "Flights");
    EXPECT_EQ(title(std::string("  "), "  "), "New task");
    EXPECT_EQ(title(std::string(" Budget "), "Flights"), "Budget");
    EXPECT_EQ(title(std::nullopt, ""), "New task");

    EXPECT_EQ(folded(std::vector{1, 2, 3, 4, 5}), (std::vector{5, 4, 3}));
    EXPECT_EQ(folded(std::vector{1, 2}), (std::vector{2, 1}));
    EXPECT_TRUE(folded(std::vector<int>{}).empty());
    EXPECT_FALSE(unfolded(false, true));
    EXPECT_TRUE(unfolded(std::nullopt, true));

    EXPECT_EQ(newTask(idOf(1)).select, idOf(1));
    EXPECT_EQ(newTask(std::nullopt).select, std::nullopt);
    using M = MoveChat::Kind;
    EXPECT_EQ(moveChat(true, idOf(2), true).kind, M::nothing);
    EXPECT_EQ(moveChat(false, idOf(2), true), (MoveChat{M::select, idOf(2)}));
    EXPECT_EQ(moveChat(false, std::nullopt, true).kind, M::makeTask);
    EXPECT_EQ(moveChat(false, std::nullopt, false).kind, M::nothing);

    EXPECT_TRUE(accepts(Place::today, true));
    EXPECT_FALSE(accepts(Place::pinned, true));
    EXPECT_TRUE(accepts(Place::pinned, false));
    EXPECT_EQ(agentRefusal("Trip plan"), "Trip plan is a task; it stays in the Tasks section.");
}

TEST(TaskSidebar, TodaySectionsAndMadeFooter) {
    struct E {
        std::string name;
        bool task;
        int hour;
        bool operator==(const E&) const = default;
    };
    std::vector<E> today{{"A", false, 0}, {"T1", true, 10}, {"B", false, 0}, {"T2", true, 11}, {"T3", true, 10}};
    auto [tasks, tabs] = sections<E>(today, [](const E& e) { return e.task; },
                                     [](const E& e) { return Date{} + std::chrono::hours(e.hour); });
    std::vector<std::string> t, o;
    for (auto& e : tasks) t.push_back(e.name);
    for (auto& e : tabs) o.push_back(e.name);
    EXPECT_EQ(t, (std::vector<std::string>{"T2", "T1", "T3"}));
    EXPECT_EQ(o, (std::vector<std::string>{"A", "B"}));

    EXPECT_EQ(madeFooter(0, 0), std::nullopt);
    EXPECT_EQ(madeFooter(0, 2), (MadeFooter{"Made here · 2", "they stay"}));
    EXPECT_EQ(madeFooter(1, 1), (MadeFooter{"1 page · 1 made", "pages will close"}));
    EXPECT_EQ(madeFooter(3, 2), (MadeFooter{"3 pages · 2 made", "pages will close"}));
}

TEST(TaskSidebar, MadeRowsLeaveOutDownloadsAndFilesWithNothingUsable) {
    MobileMadeFiles made(idOf(60));
    const Date t0 = Date{} + std::chrono::hours(1);
    auto failed = made.beginWrite("broken.md", {}, std::nullopt, std::nullopt, false, t0);
    made.failWrite(*failed, "disk");
    auto deck = made.beginWrite("Q3 Review.DECK.MD", {}, std::nullopt, std::nullopt, false, t0 + std::chrono::seconds(2));
    made.finishWrite(*deck, 5);
    auto writing = made.beginWrite("notes.md", {}, std::nullopt, std::nullopt, false, t0 + std::chrono::seconds(1));
    auto json = made.beginWrite("data.json", {}, std::nullopt, std::nullopt, false, t0 + std::chrono::seconds(3));
    made.finishWrite(*json, 5);
    auto download = made.beginDownload("report.pdf", "https://example.com/r.pdf", {}, std::nullopt, t0);
    made.finishWrite(*download, 5);
    ASSERT_TRUE(writing.has_value());

    auto rows = madeRows(made);
    std::vector<std::string> titles;
    for (const auto& r : rows) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"notes", "Q3 Review", "data.json"}));
    EXPECT_TRUE(rows[0].isWriting);
    EXPECT_EQ(rows[0].artifact, ArtifactKind::doc);
    EXPECT_EQ(rows[1].artifact, ArtifactKind::deck);
    EXPECT_FALSE(rows[2].artifact.has_value());
    EXPECT_EQ(rows[2].kind, AttachmentKind::text);
}
