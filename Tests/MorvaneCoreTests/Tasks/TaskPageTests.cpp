#include <gtest/gtest.h>

#include "MorvaneCore/Tasks/MobileTaskLife.h"
#include "MorvaneCore/Tasks/MobileTaskPage.h"

using namespace morvane;
using K = MobileTasks::State::Kind;

namespace {
MobileTasks::State of(K kind) { return MobileTasks::State::of(kind); }
const std::vector<MobileTasks::State> needsEvery{
    MobileTasks::State::needsYou(MobileAgentRuns::NeedsYou::unsafePage(MobilePageSecurity::dangerous)),
    MobileTasks::State::needsYou(MobileAgentRuns::NeedsYou::confirmation()),
    MobileTasks::State::needsYou(MobileAgentRuns::NeedsYou::answer()),
    MobileTasks::State::needsYou(MobileAgentRuns::NeedsYou::download()),
};
}  // namespace

TEST(TaskLife, OwnPagesAndTheCloseRule) {
    EXPECT_TRUE(MobileTaskLife::isOwnPage("morvane://settings"));
    EXPECT_TRUE(MobileTaskLife::isOwnPage("morvane://task/E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_FALSE(MobileTaskLife::isOwnPage("https://example.com"));
    EXPECT_FALSE(MobileTaskLife::isOwnPage(""));
    EXPECT_FALSE(MobileTaskLife::isOwnPage("morvane:settings"));
    EXPECT_FALSE(MobileTaskLife::offeredToAgent("morvane://task/E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_TRUE(MobileTaskLife::offeredToAgent("https://example.com"));

    for (const auto& s : needsEvery) EXPECT_EQ(MobileTaskLife::close(s), MobileTaskLife::Close::askFirst);
    EXPECT_EQ(MobileTaskLife::close(of(K::working)), MobileTaskLife::Close::askFirst);
    for (auto k : {K::empty, K::done, K::stopped, K::couldNotGoOn}) EXPECT_EQ(MobileTaskLife::close(of(k)), MobileTaskLife::Close::now);

    EXPECT_FALSE(MobileTaskLife::selects(true, true));
    EXPECT_TRUE(MobileTaskLife::selects(false, true));
    EXPECT_EQ(MobileTaskLife::tabsSwitch(true), MobileTaskLife::Switch::workingTab);
}

TEST(TaskLife, OnlyAFinishedTaskAgesOutAfterMoreThanTwelveHours) {
    const auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    const auto twelve = std::chrono::seconds(43200);
    EXPECT_FALSE(MobileTaskLife::agesOut(t, of(K::done), t + twelve));
    EXPECT_TRUE(MobileTaskLife::agesOut(t, of(K::stopped), t + twelve + std::chrono::milliseconds(1)));
    EXPECT_TRUE(MobileTaskLife::agesOut(t, of(K::couldNotGoOn), t + twelve * 2));
    for (const auto& s : {of(K::working), of(K::empty), needsEvery[2]}) EXPECT_FALSE(MobileTaskLife::agesOut(t, s, t + twelve * 10));
}

TEST(TaskLife, WhereAChatFromTheHistoryOpens) {
    MobileAgentChats::Summary plain{}, task{};
    task.isTask = true;
    EXPECT_EQ(MobileTaskLife::opens(plain, false), MobileTaskLife::Opens::panel);
    plain.isTask = false;
    EXPECT_EQ(MobileTaskLife::opens(plain, false), MobileTaskLife::Opens::panel);
    EXPECT_EQ(MobileTaskLife::opens(plain, true), MobileTaskLife::Opens::task);
    EXPECT_EQ(MobileTaskLife::opens(task, false), MobileTaskLife::Opens::task);
}

TEST(TaskPage, TitleAndPill) {
    EXPECT_EQ(MobileTaskPage::title("  Trip to Rome\n", of(K::done)), "Trip to Rome");
    EXPECT_EQ(MobileTaskPage::title("  Trip to Rome\n", of(K::empty)), "New task");
    EXPECT_EQ(MobileTaskPage::title("   ", of(K::working)), "New task");

    using P = MobileTaskPage::Pill;
    using T = MobileTaskPage::Tone;
    EXPECT_EQ(MobileTaskPage::pill(of(K::working), std::nullopt), (P{"Working", T::violet}));
    EXPECT_EQ(MobileTaskPage::pill(of(K::working), 65.9), (P{"Working · 1m 5s", T::violet}));
    EXPECT_EQ(MobileTaskPage::pill(of(K::done), 3600), (P{"Done · 1h 0m", T::green}));
    EXPECT_EQ(MobileTaskPage::pill(of(K::stopped), 30), (P{"Stopped", T::grey}));
    EXPECT_EQ(MobileTaskPage::pill(of(K::couldNotGoOn), 30), (P{"Couldn't go on", T::red}));
    EXPECT_EQ(MobileTaskPage::pill(needsEvery[1], 30), (P{"Needs you", T::amber}));
    EXPECT_EQ(MobileTaskPage::pill(of(K::empty), 30), std::nullopt);
}

TEST(TaskPage, ElapsedAndWorked) {
    struct Case {
        double seconds;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{{59.99, "59s"}, {0, "0s"}, {-5, "0s"}, {60, "1m 0s"}, {245, "4m 5s"}, {3599, "59m 59s"},
                                           {3600, "1h 0m"}, {26 * 3600 + 180 + 59, "26h 3m"}})
        EXPECT_EQ(MobileTaskPage::elapsed(c.seconds), c.text) << c.seconds;

    const Date t = Date{} + std::chrono::hours(10);
    EXPECT_EQ(MobileTaskPage::worked(std::nullopt, t, t), std::nullopt);
    EXPECT_EQ(MobileTaskPage::worked(t, std::nullopt, t - std::chrono::seconds(3)), 0.0);
    EXPECT_EQ(MobileTaskPage::worked(t, t + std::chrono::seconds(7), t + std::chrono::seconds(100)), 7.0);
    EXPECT_EQ(MobileTaskPage::worked(t, std::nullopt, t + std::chrono::seconds(100)), 100.0);
}

TEST(TaskPage, MenuColumnAndPlaceholder) {
    using M = MobileTaskPage::MenuItem;
    EXPECT_EQ(MobileTaskPage::menu(of(K::empty)), (std::vector{M::chatHistory, M::closeTask}));
    EXPECT_EQ(MobileTaskPage::menu(needsEvery[0]), (std::vector{M::rename, M::chatHistory, M::sessionInfo, M::stop, M::closeTask}));
    EXPECT_EQ(MobileTaskPage::menu(of(K::done)), (std::vector{M::rename, M::chatHistory, M::sessionInfo, M::closeTask}));
    EXPECT_EQ(MobileTaskPage::key(M::chatHistory), "Ctrl+Y");
    EXPECT_EQ(MobileTaskPage::key(M::stop), std::nullopt);
    EXPECT_EQ(MobileTaskPage::rawValue(M::closeTask), "closeTask");

    EXPECT_EQ(MobileTaskPage::columnWidth(40), 0);
    EXPECT_EQ(MobileTaskPage::columnWidth(100), 52);
    EXPECT_EQ(MobileTaskPage::columnWidth(500), 452);
    EXPECT_EQ(MobileTaskPage::columnWidth(1000), 640);

    EXPECT_EQ(MobileTaskPage::placeholder(of(K::stopped)), "Ask a follow-up");
    EXPECT_EQ(MobileTaskPage::placeholder(of(K::empty)), "What should Morvane do?");
    EXPECT_EQ(MobileTaskPage::placeholder(of(K::working)), std::nullopt);
    EXPECT_EQ(MobileTaskPage::placeholder(needsEvery[3]), std::nullopt);
    EXPECT_TRUE(MobileTaskPage::centresComposer(of(K::empty)));
    EXPECT_FALSE(MobileTaskPage::centresComposer(of(K::done)));
}
