#include <gtest/gtest.h>

#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

using namespace morvane;

namespace {
const char* upper = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
const char* lower = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
}  // namespace

TEST(TaskAddress, ReadsTheAddressAndIgnoresWhatFollowsTheId) {
    const UUID chat = *UUID::fromString(upper);
    for (const std::string text : {
             std::string("morvane://task/") + upper,
             std::string("morvane://task/") + lower,
             std::string("morvane://task/") + upper + "/",
             std::string("morvane://task//") + upper,
             std::string("morvane://task/") + upper + "?from=history",
             std::string("morvane://task/") + upper + "#top",
             std::string("morvane://someone:secret@task:8080/") + upper,
             std::string("morvane://task/%45621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
         }) {
        auto address = TaskAddress::fromURL(text);
        ASSERT_TRUE(address.has_value()) << text;
        EXPECT_EQ(address->chat, chat) << text;
        EXPECT_TRUE(TaskAddress::isTask(text)) << text;
    }
}

TEST(TaskAddress, RefusesEveryOtherText) {
    for (const std::string text : {
             std::string(""),
             std::string("morvane://task"),
             std::string("morvane://task/"),
             std::string("morvane://task/") + upper + "/extra",
             std::string("morvane://task/") + upper + "%2Fextra",
             std::string("morvane:task/") + upper,
             std::string("morvane:/task/") + upper,
             std::string("morvane://tasks/") + upper,
             std::string("MORVANE://task/") + upper,
             std::string("Morvane://task/") + upper,
             std::string("morvane://TASK/") + upper,
             std::string("morvane://Task/") + upper,
             std::string("https://task/") + upper,
             std::string("morvane://settings"),
             std::string("morvane://task/E621E1F8-C36C-495A-93FC-0C247A3E6E5"),
             std::string("morvane://task/{") + upper + "}",
             std::string("morvane://task/E621E1F8C36C495A93FC0C247A3E6E5F"),
             std::string(" morvane://task/") + upper,
         }) {
        EXPECT_FALSE(TaskAddress::isTask(text)) << text;
    }
}

TEST(TaskAddress, BuildsUpperCaseWithNothingAfterTheId) {
    auto address = *TaskAddress::fromURL(std::string("morvane://task/") + lower + "/?x#y");
    EXPECT_EQ(address.url(), std::string("morvane://task/") + upper);
    EXPECT_EQ(address.url().size(), 51u);
    EXPECT_EQ(TaskAddress::fromURL(address.url()), address);
    EXPECT_EQ(TaskAddress::host, "task");
}

TEST(MobileTasks, StateFollowsTheLiveRunThenTheLastTurn) {
    using K = MobileTasks::State::Kind;
    using E = MobileTasks::Ended;
    const auto answer = MobileAgentRuns::NeedsYou::answer();
    struct Case {
        bool running;
        std::optional<MobileAgentRuns::NeedsYou> needs;
        bool asked;
        std::optional<E> ended;
        MobileTasks::State expected;
    };
    for (const auto& c : std::vector<Case>{
             {true, std::nullopt, false, E::failed, MobileTasks::State::of(K::working)},
             {true, std::nullopt, true, E::stopped, MobileTasks::State::of(K::working)},
             {true, answer, true, std::nullopt, MobileTasks::State::needsYou(answer)},
             {false, answer, false, std::nullopt, MobileTasks::State::of(K::empty)},
             {false, answer, true, std::nullopt, MobileTasks::State::of(K::done)},
             {false, std::nullopt, true, std::nullopt, MobileTasks::State::of(K::done)},
             {false, std::nullopt, true, E::done, MobileTasks::State::of(K::done)},
             {false, std::nullopt, true, E::stopped, MobileTasks::State::of(K::stopped)},
             {false, std::nullopt, true, E::failed, MobileTasks::State::of(K::couldNotGoOn)},
             {false, std::nullopt, false, E::failed, MobileTasks::State::of(K::empty)},
         }) {
        EXPECT_EQ(MobileTasks::state(c.running, c.needs, c.asked, c.ended), c.expected);
    }
}

TEST(MobileTasks, WhereARequestGoesAndWhatATaskPageOffers) {
    using A = MobileTasks::AskFrom;
    EXPECT_TRUE(MobileTasks::startsTask(A::commandBarNewTab));
    EXPECT_TRUE(MobileTasks::startsTask(A::newTabPage));
    EXPECT_FALSE(MobileTasks::startsTask(A::commandBarThisTab));
    EXPECT_FALSE(MobileTasks::startsTask(A::panel));
    EXPECT_FALSE(MobileTasks::attachesTab(std::string("morvane://task/") + upper));
    EXPECT_TRUE(MobileTasks::attachesTab("https://example.com"));
    EXPECT_TRUE(MobileTasks::attachesTab(std::string("MORVANE://task/") + upper));
    EXPECT_TRUE(MobileTasks::showsPanel(true, false));
    EXPECT_FALSE(MobileTasks::showsPanel(true, true));
    EXPECT_FALSE(MobileTasks::showsPanel(false, false));
}
