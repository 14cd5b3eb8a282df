/*
 * Checks how chats are split into task rows and today rows, how a chat's last turn is summed up,
 * what small choices follow from a mode or a flag, and how sent and written files merge into one
 * list. Each test builds its own values from small numbered ids, so nothing carries over between
 * tests and their order is free.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacCommandBar.h"
#include "MorvaneCore/Tasks/MacTasks.h"

using namespace morvane;

namespace {
UUID idOf(int n) {
    UUID::Bytes b{};
    // The number lands in the last byte alone, so 0 to 255 give different ids and 256 would give
    // the same id as 0.
    b[15] = std::uint8_t(n);
    return UUID(b);
}
MacChatFile sent(int id, std::string name, std::string storedFormat = "pdf") { return {idOf(id), std::move(name), storedFormat, "", false}; }
}  // namespace

TEST(MacTasksSidebar, TaskRowsAndGroupsWithATaskHomeGoToTheTasksSection) {
    MacAgentRuns runs;
    // Run 50 starts from chat 2 and then opens chat 3. The group row of 2 stands for both, so 3
    // gets no row of its own, while task 4, which has no run, stays a plain tab row.
    runs.start(idOf(50), idOf(2));
    runs.opened(idOf(3), idOf(50));
    std::vector<UUID> list{idOf(1), idOf(2), idOf(3), idOf(4)};
    auto isTask = [](UUID id) { return id == idOf(2) || id == idOf(4); };
    auto split = MacTasks::sidebar(list, runs, isTask);
    EXPECT_EQ(split.tasks, (std::vector{MacAgentRuns::Row::ofGroup(idOf(2), idOf(50)), MacAgentRuns::Row::ofTab(idOf(4))}));
    EXPECT_EQ(split.today, std::vector{MacAgentRuns::Row::ofTab(idOf(1))});
    EXPECT_EQ(MacTasks::groupRun(idOf(2), runs), idOf(50));
    // Chat 3 belongs to run 50 but is not its home, and the lookup answers for the home alone.
    EXPECT_EQ(MacTasks::groupRun(idOf(3), runs), std::nullopt);

    auto none = MacTasks::sidebar(list, MacAgentRuns{}, [](UUID) { return false; });
    EXPECT_TRUE(none.tasks.empty());
    EXPECT_EQ(none.today.size(), 4u);
}

TEST(MacTasksTurns, HowTheLastTurnEnded) {
    const auto running = MacChatOutcome::running(), done = MacChatOutcome::done(), stopped = MacChatOutcome::stopped(),
               failed = MacChatOutcome::failed("Network error.");
    // No turn and a turn still running give the same empty answer: neither has ended.
    EXPECT_EQ(MacTasks::ended(nullptr), std::nullopt);
    EXPECT_EQ(MacTasks::ended(&running), std::nullopt);
    EXPECT_EQ(MacTasks::ended(&done), MobileTasks::Ended::done);
    EXPECT_EQ(MacTasks::ended(&stopped), MobileTasks::Ended::stopped);
    EXPECT_EQ(MacTasks::ended(&failed), MobileTasks::Ended::failed);
    EXPECT_EQ(MacTasks::failure(&failed), "Network error.");
    EXPECT_EQ(MacTasks::failure(&stopped), std::nullopt);
    EXPECT_EQ(MacTasks::failure(nullptr), std::nullopt);
}

TEST(MacTasksRules, SmallChoices) {
    EXPECT_EQ(MacCommandBar::askFrom(MacCommandBar::Mode::newTab), MobileTasks::AskFrom::commandBarNewTab);
    EXPECT_EQ(MacCommandBar::askFrom(MacCommandBar::Mode::editCurrent), MobileTasks::AskFrom::commandBarThisTab);
    EXPECT_EQ(MacTasks::newChat(true), MacTasks::NewChat::newTask);
    EXPECT_EQ(MacTasks::newChat(false), MacTasks::NewChat::newChatBeside);
    std::vector<UUID> abc{idOf(1), idOf(2), idOf(3)};
    // The first list's order is kept; id 4 is not in it and so has no effect.
    EXPECT_EQ(MacTasks::behind(abc, {idOf(2), idOf(4)}), (std::vector{idOf(1), idOf(3)}));
    EXPECT_EQ(MacTasks::behind(abc, {}), abc);
}

TEST(MacTasksFiles, SentFilesOnceAsFirstSentThenTheChatsOwnFiles) {
    // File 1 is sent twice under two names and keeps the first one. The newest file stands first,
    // so photo.png comes before plan.txt.
    std::vector<std::vector<MacChatFile>> turns{{sent(1, "plan.txt"), sent(2, "photo.png")}, {}, {sent(1, "plan renamed.txt")}};
    auto list = MacTasks::files(turns, nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "photo.png");
    EXPECT_EQ(list[1].name, "plan.txt");
    EXPECT_EQ(list[1].source, MobileTaskRail::File::Source::attached);

    MobileMadeFiles made(idOf(60));
    const Date now{};
    auto write = made.beginWrite("notes.md", {}, std::nullopt, std::nullopt, false, now);
    ASSERT_TRUE(write.has_value());
    made.finishWrite(*write, 10);
    auto download = made.beginDownload("report.pdf", "https://example.com/report.pdf", {}, std::nullopt, now);
    ASSERT_TRUE(download.has_value());
    made.finishWrite(*download, 20);
    list = MacTasks::files(turns, &made);
    std::vector<std::string> names;
    for (const auto& f : list) names.push_back(f.name);
    // The chat's own files follow the sent ones, the later one first. Both were begun at the same
    // `now`, so their times can't settle this order.
    EXPECT_EQ(names, (std::vector<std::string>{"photo.png", "plan.txt", "report.pdf", "notes.md"}));
    EXPECT_EQ(list[2].source, MobileTaskRail::File::Source::downloaded);
    EXPECT_EQ(list[3].source, MobileTaskRail::File::Source::made);
}
