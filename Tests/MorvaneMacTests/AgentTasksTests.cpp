#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MacTasks.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

using namespace morvane;
using namespace morvane::test;
using K = MobileTasks::State::Kind;

namespace {
std::vector<MacTab> taskTabs(const MacBrowser& browser) {
    std::vector<MacTab> out;
    for (const auto& t : browser.tabs().all())
        if (TaskAddress::isTask(t.url)) out.push_back(t);
    return out;
}
std::optional<UUID> chatOf(const MacTab& tab) {
    auto a = TaskAddress::fromURL(tab.url);
    return a ? std::optional(a->chat) : std::nullopt;
}
}  // namespace

TEST(AgentTasks, NewTaskReusesTheEmptyTaskUntilSomethingIsAskedThere) {
    AgentHost host;
    host.agent->newTask();
    host.agent->newTask();
    auto tasks = taskTabs(*host.browser);
    ASSERT_EQ(tasks.size(), 1u);
    const UUID chat = *chatOf(tasks[0]);
    EXPECT_EQ(host.browser->tabs().selected(), tasks[0].id);
    EXPECT_EQ(host.browser->tabs().tabs().front().id, tasks[0].id);
    EXPECT_EQ(host.agent->displayedID(), chat);
    EXPECT_EQ(host.agent->taskState(chat).kind, K::empty);
    EXPECT_TRUE(host.agent->sessions().at(chat).isTask.value_or(false));

    host.script->hang();
    host.agent->send("Find flights to Lisbon", std::nullopt);
    EXPECT_EQ(host.agent->taskState(chat).kind, K::working);
    // Closing a working task asks first; "Stop and Close" closes it without asking again.
    host.browser->close(tasks[0].id);
    EXPECT_EQ(host.browser->taskCloseAsked(), tasks[0].id);
    EXPECT_TRUE(host.browser->tabs().tab(tasks[0].id).has_value());
    host.browser->stopAndCloseTask();
    EXPECT_FALSE(host.browser->taskCloseAsked().has_value());
    EXPECT_FALSE(host.browser->tabs().tab(tasks[0].id).has_value());
    ASSERT_TRUE(host.idle(chat));
    EXPECT_EQ(host.agent->taskState(chat).kind, K::stopped);

    host.agent->newTask();
    tasks = taskTabs(*host.browser);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_NE(*chatOf(tasks[0]), chat);
}

TEST(AgentTasks, StartTaskTitlesTheTabFromThePromptAndAskRoutesByWhereItWasTyped) {
    AgentHost host;
    const std::string sixtyOne(61, 'x');
    host.script->answer("Done.");
    EXPECT_FALSE(host.agent->ask("  " + sixtyOne + "\n", MobileTasks::AskFrom::newTabPage));
    auto tasks = taskTabs(*host.browser);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].title, std::string(59, 'x') + "…");
    const UUID chat = *chatOf(tasks[0]);
    ASSERT_TRUE(host.idle(chat));
    EXPECT_EQ(host.agent->sessions().at(chat).turns.at(0).userText, sixtyOne);
    EXPECT_EQ(host.agent->taskState(chat).kind, K::done);

    host.script->answer("Sure.");
    host.agent->startTask("Plan a\ntrip");
    tasks = taskTabs(*host.browser);
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].title, "Plan a trip");
    ASSERT_TRUE(host.idle(*chatOf(tasks[0])));

    host.agent->startTask("   ");
    EXPECT_EQ(taskTabs(*host.browser).size(), 2u);

    host.browser->open("about:blank", std::nullopt, true);
    host.script->answer("Here.");
    EXPECT_TRUE(host.agent->ask("What is this page?", MobileTasks::AskFrom::panel));
    EXPECT_TRUE(host.agent->ask("And this?", MobileTasks::AskFrom::commandBarThisTab));
    EXPECT_EQ(taskTabs(*host.browser).size(), 2u);
}

TEST(AgentTasks, StateOfChatsInMemoryAndOnlyInTheHistory) {
    AgentHost host;
    host.script->fail(400, "{\"type\":\"error\",\"error\":{\"type\":\"invalid_request_error\",\"message\":\"Bad request\"}}");
    host.agent->startTask("Book a table");
    const UUID chat = *chatOf(taskTabs(*host.browser).at(0));
    ASSERT_TRUE(host.idle(chat));
    EXPECT_EQ(host.agent->taskState(chat).kind, K::couldNotGoOn);

    // A chat only listed in the saved history reads as its file says it ended (a turn written
    // while it ran is read back stopped, as its page shows it); an unused one in memory as empty.
    AgentHost again;
    const UUID stored = UUID::random();
    again.agent->update(stored, [](MacAgent::Session& s) { s.turns.push_back(MacAgent::Turn::started("Hi", {}, {}, Date{})); });
    again.agent->save(stored);
    again.agent->chats().sessions.modify([&](auto& all) { all.erase(stored); });
    EXPECT_EQ(again.agent->taskState(stored).kind, K::stopped);
    EXPECT_EQ(again.agent->taskState(UUID::random()).kind, K::empty);
    again.agent->update(stored, [](MacAgent::Session& s) { s.turns.clear(); });
    EXPECT_EQ(again.agent->taskState(stored).kind, K::empty);
}

// A chat of an earlier run, not in memory until shown, reads as its file says it ended: a task
// stopped as the program quit reads "Stopped" in its row as on its page, a failed one as failed.
TEST(AgentTasks, AChatNotInMemoryReadsAsItsLastTurnEnded) {
    AgentHost host;
    struct Case { MacChatOutcome outcome; K kind; std::optional<std::string> failure; };
    for (const auto& c : std::vector<Case>{
             {MacChatOutcome::stopped(), K::stopped, std::nullopt},
             {MacChatOutcome::failed("The provider is down."), K::couldNotGoOn, "The provider is down."},
             {MacChatOutcome::done(), K::done, std::nullopt},
         }) {
        const UUID stored = UUID::random();
        host.agent->update(stored, [&](MacAgent::Session& s) {
            auto turn = MacAgent::Turn::started("Book it", {}, {}, Date{});
            turn.outcome = c.outcome;
            s.turns.push_back(std::move(turn));
        });
        host.agent->save(stored);
        host.agent->chats().sessions.modify([&](auto& all) { all.erase(stored); });
        ASSERT_EQ(host.agent->sessions().count(stored), 0u);
        EXPECT_EQ(host.agent->taskState(stored).kind, c.kind);
        const auto last = host.agent->lastOutcome(stored);
        ASSERT_TRUE(last);
        EXPECT_EQ(MacTasks::failure(&*last), c.failure);
        EXPECT_EQ(MobileTaskSidebar::statusLine(host.agent->taskState(stored), "", 0, MacTasks::failure(&*last)).text ==
                      "Done",
                  c.kind == K::done);
    }
}

TEST(AgentTasks, OpenAsTaskMovesAChatOntoAPageOnlyFromATaskOrForATask) {
    AgentHost host;
    host.browser->open("about:blank", std::nullopt, true);
    host.script->answer("Noted.");
    host.agent->send("Remember milk", std::nullopt);
    const UUID plain = host.agent->displayedID();
    ASSERT_TRUE(host.idle(plain));
    const auto before = host.browser->tabs();
    EXPECT_FALSE(host.agent->openAsTask(plain));
    EXPECT_EQ(host.browser->tabs(), before);

    host.agent->newTask();
    EXPECT_TRUE(host.agent->openAsTask(plain));
    EXPECT_TRUE(host.agent->sessions().at(plain).isTask.value_or(false));
    EXPECT_EQ(host.browser->tabs().selectedTask(), TaskAddress{plain});
    EXPECT_EQ(host.agent->displayedID(), plain);
}

TEST(AgentTasks, MoveChatMakesATaskOfAChatBesideAPageAndFindsTheTaskOfItsPages) {
    AgentHost host;
    auto page = host.browser->open("about:blank", std::nullopt, true);
    host.agent->moveChat(true);
    EXPECT_TRUE(taskTabs(*host.browser).empty());

    host.script->answer("Noted.");
    host.agent->send("Compare these", std::nullopt);
    const UUID chat = host.agent->displayedID();
    ASSERT_TRUE(host.idle(chat));
    host.agent->moveChat(true);
    auto tasks = taskTabs(*host.browser);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(chatOf(tasks[0]), chat);
    EXPECT_EQ(host.browser->tabs().selected(), tasks[0].id);
    EXPECT_TRUE(host.agent->sessions().at(chat).isTask.value_or(false));
    EXPECT_EQ(host.agent->taskOfPage(tasks[0].id), std::nullopt);
    // The page the chat was beside is still bound to it, so it belongs to the task.
    EXPECT_EQ(host.agent->taskOfPage(page.id), tasks[0].id);
    host.browser->select(page.id);
    host.agent->moveChat(false);
    EXPECT_EQ(host.browser->tabs().selected(), tasks[0].id);
}

TEST(AgentTasks, TheRailListsTheRunsPagesThenWhatClosedAndWhatWasKept) {
    AgentHost host;
    const UUID lone = UUID::random();
    EXPECT_TRUE(host.agent->taskRail(lone).isEmpty());

    host.agent->newTask();
    const auto task = taskTabs(*host.browser).at(0);
    const UUID chat = *chatOf(task);
    auto a = host.browser->open("about:blank", std::nullopt, false);
    auto b = host.browser->open("about:blank", std::nullopt, false);
    host.browser->changeAgentRuns([&](MacAgentRuns& runs) {
        runs.start(chat, task.id);
        runs.opened(a.id, chat);
        runs.opened(b.id, chat);
    });
    auto rail = host.agent->taskRail(chat);
    ASSERT_EQ(rail.pages.size(), 2u);
    EXPECT_EQ(rail.pages[0].id, b.id);
    EXPECT_FALSE(rail.finished.has_value());

    MacFinishedGroup finished;
    finished.id = UUID::random();
    finished.home = task.id;
    finished.closed = {{"https://a.example/", "Closed one"}, {"https://b.example/", "Closed one"}};
    finished.kept = {b.id, UUID::random()};
    finished.endedAt = std::chrono::system_clock::now();
    host.browser->changeAgentRuns([&](MacAgentRuns& runs) {
        runs.runs.clear();
        runs.finished[task.id] = finished;
    });
    rail = host.agent->taskRail(chat);
    EXPECT_TRUE(rail.pages.empty());
    ASSERT_TRUE(rail.finished.has_value());
    EXPECT_EQ(rail.finished->closed, (std::vector<std::string>{"Closed one", "Closed one"}));
    ASSERT_EQ(rail.finished->kept.size(), 1u);
    EXPECT_EQ(rail.finished->kept[0].id, b.id);
}
