#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;
using Action = MobileAgentStop::Action;
using A = Action::Case;

TEST(AgentStopCards, OnlyKnownFailuresGetACardWithTheFactsOfTheProviderAndTheTurn) {
    AgentHost f;
    using Turn = MacAgent::Turn;
    const Date at = std::chrono::system_clock::now();
    EXPECT_EQ(f.agent->stopCard(Turn::refused("a", "Stopped after 40 steps.", at))->kind, MobileAgentStop::Kind::stepLimit(40));
    EXPECT_EQ(f.agent->stopCard(Turn::refused("a", "Something odd", at)), std::nullopt);
    Turn done = Turn::started("a", std::nullopt, std::nullopt, at);
    done.finish("Done.", at, &MacAgent::heading);
    EXPECT_EQ(f.agent->stopCard(done), std::nullopt);

    Turn worked = Turn::refused("a", "API error 401: {}", at);
    for (const char* id : {"t1", "t2", "t3"})
        worked.toolStarted(id, "click", JSONValue::object({}), "Clicking", "cursorarrow", "", at, &MacAgent::heading);
    worked.toolEnded("t1", false, "Clicked", "");
    worked.toolEnded("t2", true, "Could not click", "");
    auto context = f.agent->stopContext(worked);
    EXPECT_EQ(context.provider, "Anthropic");
    EXPECT_EQ(context.host, "api.anthropic.com");
    EXPECT_EQ(context.stepsDone, 1);
    EXPECT_EQ(context.alternative, std::nullopt);
    EXPECT_EQ(context.contextTokens, f.agent->contextTokens());

    // The first other provider with a key is offered, with its default model's label.
    ASSERT_TRUE(f.settings->setAPIKey("sk-opencode", ProviderID::opencode).has_value());
    ASSERT_TRUE(f.settings->setAPIKey("sk-mimo", ProviderID::mimo).has_value());
    const auto mimo = ProviderCatalog::preset(ProviderID::mimo);
    EXPECT_EQ(f.agent->stopContext(worked).alternative, mimo.model(mimo.defaultModel)->label);
    f.settings->setProvider(ProviderID::mimo);
    EXPECT_EQ(f.agent->stopContext(worked).alternative, "OpenCode");  // a gateway: its empty default model id
    EXPECT_EQ(f.agent->stopContext(worked).provider, "Xiaomi MiMo");

    // A local program names itself, and never offers another provider.
    f.settings->setLocal(LocalAgentCLI::codex);
    EXPECT_EQ(f.agent->stopContext(worked).provider, "Codex");
    EXPECT_EQ(f.agent->stopContext(worked).alternative, std::nullopt);
    EXPECT_EQ(f.agent->stopContext(worked).host, "api.xiaomimimo.com");

    // Requests sent to another address name that address's host, not the preset's.
    AgentHost elsewhere({"-MorvaneProviderBaseURL", "http://127.0.0.1:8123/v1"});
    EXPECT_EQ(elsewhere.agent->stopContext(worked).host, "127.0.0.1");
}

TEST(AgentStopCards, GoingOnSettlesTheCardAndStartsTheContinuationInTheSameChat) {
    AgentHost f;
    const UUID chat = f.agent->displayedID();
    f.script->answer("Found two places.");
    f.agent->send("Book a table", std::nullopt);
    ASSERT_TRUE(f.idle(chat));

    // Try again: the model keeps its conversation and gets one sentence.
    auto stopped = f.failed(429, R"({"error":{"message":"insufficient_quota"}})", "Now book it");
    ASSERT_EQ(f.agent->stopCard(stopped)->kind.is, MobileAgentStop::Kind::Case::outOfCredit);
    const auto before = f.script->requests.size();
    f.script->answer("Booked.");
    f.agent->resolveStop(Action::of(A::tryAgain), stopped);
    EXPECT_TRUE(f.agent->settledStops().contains(stopped.id));
    ASSERT_TRUE(f.idle(chat));
    EXPECT_EQ(f.script->requests.size(), before + 1);
    EXPECT_EQ(f.last().userText, "Try again");
    EXPECT_EQ(f.script->lastPrompt(), "Continue the task from where you stopped.");
    EXPECT_EQ(f.last().answer, "Booked.");

    // Continue for more steps reads its number in the label only.
    stopped = f.failed(413, "too big");
    f.script->answer("Done.");
    f.agent->resolveStop(Action::continueMore(40), stopped);
    ASSERT_TRUE(f.idle(chat));
    EXPECT_EQ(f.last().userText, "Continue for 40 more");
    EXPECT_EQ(f.script->lastPrompt(), "Continue the task from where you stopped.");

    // Summarise: the model starts over from the task and the last answer.
    stopped = f.failed(413, "too big");
    ASSERT_FALSE(f.agent->session().messages.empty());
    f.script->hang();
    f.agent->resolveStop(Action::of(A::summarise), stopped);
    ASSERT_TRUE(runUntil([&] { return f.script->requests.size() == before + 5; }, 20s));
    EXPECT_EQ(f.last().userText, "Summarise and continue");
    EXPECT_EQ(f.script->requests.back().messages.size(), 1u);
    EXPECT_EQ(f.script->lastPrompt(), "Continue this task from where it stopped: Book a table\n\nWhere things stood:\nDone.\n\n"
                                      "The browser is as those steps left it.");
    for (const auto& turn : f.agent->session().turns)
        if (turn.id != f.last().id) {
            EXPECT_EQ(turn.loopMark, std::nullopt) << turn.userText;
        }
    EXPECT_EQ(f.agent->usedTokens(), 0);

    // A choice picked while the chat runs changes nothing.
    const auto running = f.last();
    f.agent->resolveStop(Action::of(A::stop), running);
    f.agent->resolveStop(Action::of(A::tryAgain), running);
    EXPECT_FALSE(f.agent->settledStops().contains(running.id));
    EXPECT_EQ(f.agent->session().turns.size(), 7u);
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
}

TEST(AgentStopCards, StopNewChatAndAMissingAlternativeStartNothing) {
    AgentHost f;
    const UUID chat = f.agent->displayedID();
    auto stopped = f.failed(401, "bad key");
    const auto asked = f.script->requests.size();

    // No other provider has a key: the card stays open.
    f.agent->resolveStop(Action::useModel("DeepSeek V4 Pro"), stopped);
    f.agent->resolveStop(Action::of(A::openSettings), stopped);
    EXPECT_FALSE(f.agent->settledStops().contains(stopped.id));
    f.agent->resolveStop(Action::of(A::stop), stopped);
    EXPECT_TRUE(f.agent->settledStops().contains(stopped.id));
    EXPECT_EQ(f.agent->session().turns.size(), 1u);
    EXPECT_EQ(f.script->requests.size(), asked);

    // With a key for another provider, the chat goes on there with the whole task restated.
    stopped = f.failed(401, "bad key", "Find a flight");
    ASSERT_TRUE(f.settings->setAPIKey("sk-deep", ProviderID::deepseek).has_value());
    f.script->answer("Found one.");
    f.agent->resolveStop(Action::useModel("DeepSeek V4 Pro"), stopped);
    EXPECT_EQ(f.settings->provider(), ProviderID::deepseek);
    ASSERT_TRUE(f.idle(chat));
    EXPECT_EQ(f.last().userText, "Continue with DeepSeek V4 Pro");
    EXPECT_TRUE(f.script->lastPrompt().starts_with("Continue this task from where it stopped: Book a table\n\n"))
        << f.script->lastPrompt();

    stopped = f.failed(401, "bad key");
    f.agent->resolveStop(Action::of(A::newChat), stopped);
    EXPECT_TRUE(f.agent->settledStops().contains(stopped.id));
    EXPECT_NE(f.agent->displayedID(), chat);
    EXPECT_TRUE(f.agent->session().turns.empty());
}

TEST(AgentStopCards, GoingOnQueuesWhileFourOtherChatsRun) {
    AgentHost f;
    const UUID chat = f.agent->displayedID();
    auto stopped = f.failed(503, "down");
    std::vector<UUID> others;
    for (int i = 0; i < 4; ++i) {
        f.script->hang();
        f.agent->sendInNewChat("Task " + std::to_string(i), std::nullopt);
        others.push_back(f.agent->displayedID());
    }
    ASSERT_TRUE(runUntil([&] { return f.agent->registry().count() == 4; }, 20s));
    f.agent->open(chat);
    f.agent->resolveStop(Action::of(A::tryAgain), stopped);
    ASSERT_EQ(f.agent->queue().size(), 1u);
    EXPECT_EQ(f.agent->queue()[0].text, "Try again");
    EXPECT_EQ(f.agent->queue()[0].prompt, "Continue the task from where you stopped.");
    EXPECT_TRUE(f.agent->settledStops().contains(stopped.id));

    // It starts like any queued message once a slot frees.
    f.script->answer("Back up.");
    f.agent->stop(others[0]);
    ASSERT_TRUE(runUntil([&] { return f.agent->queued().empty() && !f.agent->isRunning(chat) && f.last().answer == "Back up."; }, 20s));
    EXPECT_EQ(f.last().userText, "Try again");
    for (UUID other : others) f.agent->stop(other);
    for (UUID other : others) ASSERT_TRUE(f.idle(other));
}

}  // namespace
}  // namespace morvane
