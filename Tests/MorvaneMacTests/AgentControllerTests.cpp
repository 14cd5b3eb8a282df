#include <deque>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/Artifact/MacAgentArtifactHost.h"
#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

JSONValue text(std::string t) { return JSONValue::object({{"type", "text"}, {"text", std::move(t)}}); }
JSONValue toolUse(std::string id, std::string name, JSONValue input) {
    return JSONValue::object({{"type", "tool_use"}, {"id", std::move(id)}, {"name", std::move(name)}, {"input", std::move(input)}});
}
ModelResponse reply(std::vector<JSONValue> content, std::string stopReason) {
    ModelResponse r;
    r.content = std::move(content);
    r.stopReason = std::move(stopReason);
    r.usage = TokenUsage{10, 2, 0, 5};
    return r;
}

// A model that answers from a script, one reply per request, shared by every run: a reply
// with `hang` streams its pieces and then waits until the run is stopped.
struct Script : ModelBackend {
    struct Reply {
        std::vector<std::string> pieces;
        std::optional<ModelResponse> response;
        bool hang = false;
        std::vector<std::string> thoughts = {};  // streamed before the pieces
    };
    std::deque<Reply> replies;
    std::vector<TurnRequest> requests;
    bool streaming = false;

    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override {
        requests.push_back(std::move(request));
        if (replies.empty()) co_return std::unexpected(ClaudeError::unsupported("The script ran out."));
        Reply next = std::move(replies.front());
        replies.pop_front();
        for (const auto& thought : next.thoughts) onDelta(StreamDelta::thinkingPiece(thought));
        for (const auto& piece : next.pieces) onDelta(StreamDelta::textPiece(piece));
        if (next.hang) {
            streaming = true;
            auto slept = co_await sleepFor(1h);
            streaming = false;
            co_return std::unexpected(ClaudeError::cancelled());
        }
        co_return *next.response;
    }
    void answer(std::string words) { replies.push_back({{}, reply({text(std::move(words))}, "end_turn"), false}); }
};

// A browser on a fresh data folder with one page from a loopback site whose "/slow" never answers.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<LoopbackServer> site = std::move(*LoopbackServer::start());
    std::vector<LoopbackResponder> held;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<MacAgent> agent;
    UUID tab;

    Fixture() {
        gtk_init();
        MacToolExecutor::installPageAgent();
        char pattern[] = "/tmp/morvane-agent-XXXXXX";
        folder = g_mkdtemp(pattern);
        site->handle("/slow", [this](const LoopbackRequest&, LoopbackResponder out) { held.push_back(out); });
        site->handle("/", [](const LoopbackRequest&, LoopbackResponder out) {
            out.send(200, "<!doctype html><title>Start</title><p>Hello</p>", "text/html");
        });
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        tab = browser->open(site->url("/start.html"), std::nullopt, true).id;
        EXPECT_TRUE(runUntil([&] { return browser->page(tab)->title() == "Start"; }, 20s));
        makeAgent();
    }
    ~Fixture() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    void makeAgent() {
        MacAgent::Options options;
        auto model = script;
        options.backendOverride = [model] { return model; };
        options.retryUnit = 1ms;
        agent = MacAgent::create(browser, *settings, options);
    }
    bool idle(UUID chat) { return runUntil([&] { return !agent->isRunning(chat); }, 30s); }
    MacAgent::Session stored(UUID chat) { return *agent->store().load<JSONValue>(chat); }
};

// Every tool call in the history has its result in the next message.
void expectEveryCallAnswered(const std::vector<JSONValue>& messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto* content = messages[i]["content"] ? messages[i]["content"]->arrayValue() : nullptr;
        if (!content) continue;
        for (const auto& block : *content) {
            if (block["type"].stringValue() == nullptr || *block["type"].stringValue() != "tool_use") continue;
            const std::string id = *block["id"].stringValue();
            ASSERT_LT(i + 1, messages.size()) << id;
            bool answered = false;
            for (const auto& later : *messages[i + 1]["content"]->arrayValue())
                if (auto use = later["tool_use_id"].stringValue(); use && *use == id) answered = true;
            EXPECT_TRUE(answered) << id;
        }
    }
}

TEST(AgentController, StoppingWhileAToolRunsOrTheReplyStreamsLeavesAChatTheProviderTakesAndTheNextMessageRuns) {
    Fixture f;
    const UUID chat = f.agent->displayedID();

    // A tool that does not finish: the page never answers.
    f.script->replies.push_back({{"Going there. "},
                                 reply({text("Going there."), toolUse("toolu_slow", "navigate",
                                                                      JSONValue::object({{"url", f.site->url("/slow")}}))},
                                       "tool_use"),
                                 false});
    f.agent->send("Open the slow page", f.agent->currentTab() ? std::optional(f.agent->currentTab()->chip) : std::nullopt);
    ASSERT_TRUE(f.agent->isRunning(chat));
    ASSERT_TRUE(runUntil([&] { return !f.held.empty(); }, 20s));
    EXPECT_EQ(f.agent->run()->status.peek(), f.agent->session().turns.back().timeline.back().title);
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
    {
        auto s = f.stored(chat);
        ASSERT_EQ(s.turns.size(), 1u);
        EXPECT_EQ(s.turns[0].outcome, MacChatOutcome::stopped());
        EXPECT_EQ(s.turns[0].toolSteps().size(), 1u);
        EXPECT_NE(s.turns[0].toolSteps()[0].phase, MacChatStepPhase::running);
        expectEveryCallAnswered(s.messages);
        EXPECT_EQ(s.tab, f.tab);
    }

    // A reply that streams and never ends.
    f.script->replies.push_back({{"Thinking about ", "it"}, std::nullopt, true});
    f.agent->send("Try again", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    EXPECT_EQ(f.agent->run()->liveText.peek(), "Thinking about it");
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
    // The model was told the earlier run was stopped.
    EXPECT_NE(f.script->requests.back().messages.back().compactText().find("stopped your previous run"), std::string::npos);
    {
        auto s = f.stored(chat);
        ASSERT_EQ(s.turns.size(), 2u);
        EXPECT_EQ(s.turns[1].outcome, MacChatOutcome::stopped());
        EXPECT_EQ(s.turns[1].answer, "Thinking about it");
        expectEveryCallAnswered(s.messages);
    }

    // The next message runs on the stored history.
    f.script->answer("Done.");
    f.agent->send("Go on", std::nullopt);
    ASSERT_TRUE(f.idle(chat));
    auto s = f.stored(chat);
    ASSERT_EQ(s.turns.size(), 3u);
    EXPECT_EQ(s.turns[2].outcome, MacChatOutcome::done());
    EXPECT_EQ(s.turns[2].answer, "Done.");
    expectEveryCallAnswered(s.messages);
    EXPECT_TRUE(s.turns[2].loopMark.has_value());
    EXPECT_EQ(f.agent->tokens().at(chat), 17);

    // A new controller on the same folder shows the chat again for its tab.
    f.agent.reset();
    f.makeAgent();
    EXPECT_EQ(f.agent->displayedID(), chat);
    EXPECT_EQ(f.agent->session().turns.size(), 3u);
    ASSERT_FALSE(f.agent->history().empty());
    EXPECT_EQ(f.agent->history().front().id, chat);
}

// A run that ended on an error is named so in the next message, as a stopped one is, once: the
// model is not handed the failed request again as if it were part of the new one.
TEST(AgentController, TheMessageAfterAFailedRunSaysThatItFailed) {
    Fixture f;
    const UUID chat = f.agent->displayedID();
    f.agent->send("Find the cherry guide", std::nullopt);  // the script has no reply: the run fails
    ASSERT_TRUE(f.idle(chat));
    ASSERT_EQ(f.stored(chat).turns.back().outcome.kind, MacChatOutcome::Kind::failed);
    for (const char* next : {"Try once more", "Thanks"}) {
        f.script->answer("Here it is.");
        f.agent->send(next, std::nullopt);
        ASSERT_TRUE(f.idle(chat));
        const std::string last = f.script->requests.back().messages.back().compactText();
        EXPECT_EQ(last.find(MacAgent::failedNote) != std::string::npos, std::string_view(next) == "Try once more") << last;
        EXPECT_EQ(last.find("stopped your previous run"), std::string::npos) << last;
    }
}

// The status line under the chat names the thought's heading while the model thinks, and says
// it writes while its words stream in.
TEST(AgentController, TheStatusLineFollowsTheThoughtThenTheWriting) {
    Fixture f;
    const UUID chat = f.agent->displayedID();
    f.script->replies.push_back({{}, std::nullopt, true, {"Let me see. **Comparing fares**\nThe first ", "one is cheaper"}});
    f.agent->send("Find me a flight", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    EXPECT_EQ(f.agent->run()->status.peek(), "Comparing fares");
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));

    f.script->replies.push_back({{"The cheapest ", "flight"}, std::nullopt, true, {"Plain thinking"}});
    f.agent->send("And the cheapest?", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    EXPECT_EQ(f.agent->run()->status.peek(), "Writing");
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
}

// Quitting ends a streaming run the way a stop does: what was shown is in the chat the next
// launch reads, and the chat goes on from there.
TEST(AgentController, QuittingWhileTheReplyStreamsKeepsTheAnswerShownSoFar) {
    Fixture f;
    const UUID chat = f.agent->displayedID();
    f.script->replies.push_back({{"The cheapest flight ", "leaves at nine"}, std::nullopt, true});
    f.agent->send("Find me a flight", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    ASSERT_EQ(f.agent->run()->liveText.peek(), "The cheapest flight leaves at nine");

    f.agent->quit();
    {
        auto s = f.stored(chat);
        ASSERT_EQ(s.turns.size(), 1u);
        EXPECT_EQ(s.turns[0].answer, "The cheapest flight leaves at nine");
        EXPECT_EQ(s.turns[0].outcome, MacChatOutcome::stopped());
        EXPECT_TRUE(s.turns[0].endedAt.has_value());
    }

    // The next launch shows it, and a new message runs after it.
    f.agent.reset();
    f.makeAgent();
    ASSERT_EQ(f.agent->displayedID(), chat);
    ASSERT_EQ(f.agent->session().turns.size(), 1u);
    EXPECT_EQ(f.agent->session().turns[0].answer, "The cheapest flight leaves at nine");
    EXPECT_EQ(f.agent->session().turns[0].outcome, MacChatOutcome::stopped());
    f.script->answer("Booked.");
    f.agent->send("Book it", std::nullopt);
    ASSERT_TRUE(f.idle(chat));
    auto s = f.stored(chat);
    ASSERT_EQ(s.turns.size(), 2u);
    EXPECT_EQ(s.turns[0].answer, "The cheapest flight leaves at nine");
    EXPECT_EQ(s.turns[1].answer, "Booked.");
    expectEveryCallAnswered(s.messages);
}

TEST(AgentController, FourChatsRunAtOnceTheRestQueueAndAStoppedChatsQueueWaits) {
    Fixture f;
    std::vector<UUID> chats;
    for (int i = 0; i < 5; ++i) {
        f.script->replies.push_back({{}, std::nullopt, true});
        if (i) f.agent->sendInNewChat("Task " + std::to_string(i), std::nullopt);
        else f.agent->send("Task 0", std::nullopt);
        chats.push_back(f.agent->displayedID());
    }
    ASSERT_TRUE(runUntil([&] { return f.script->requests.size() == 4; }, 20s));
    EXPECT_EQ(f.agent->runs().size(), 4u);
    EXPECT_EQ(f.agent->registry().count(), 4u);
    ASSERT_EQ(f.agent->queued().size(), 1u);
    EXPECT_EQ(f.agent->queued()[0].chat, chats[4]);
    EXPECT_TRUE(f.agent->waitsForRoom());

    // A second message for a running chat waits behind its own run; stopping that chat pauses it.
    f.agent->open(chats[0]);
    f.agent->send("And then this", std::nullopt);
    ASSERT_EQ(f.agent->queue().size(), 1u);
    f.agent->stop(chats[0]);
    EXPECT_TRUE(f.agent->queuePaused());
    ASSERT_TRUE(f.idle(chats[0]));
    // The freed slot goes to the chat waiting for room, not to the paused one.
    ASSERT_TRUE(runUntil([&] { return f.agent->isRunning(chats[4]); }, 20s));
    EXPECT_FALSE(f.agent->isRunning(chats[0]));
    EXPECT_EQ(f.agent->runs().size(), 4u);

    // Resuming waits for a slot; one frees when another chat stops.
    f.agent->resumeQueue();
    EXPECT_FALSE(f.agent->isRunning(chats[0]));
    f.script->answer("Done.");
    f.agent->stop(chats[1]);
    ASSERT_TRUE(runUntil([&] { return !f.agent->isRunning(chats[0]) && f.agent->queued().empty(); }, 20s));
    EXPECT_EQ(f.agent->session().turns.back().answer, "Done.");
    EXPECT_LE(f.agent->runs().size(), 4u);
    for (UUID chat : chats) f.agent->stop(chat);
    for (UUID chat : chats) ASSERT_TRUE(f.idle(chat));
}

// Asks and make-from requests from an artifact's page are sent as typed messages are: behind
// the chat's own run, or until a place among the four running chats frees.
TEST(AgentController, ArtifactAsksAndMakeFromRequestsQueueLikeMessages) {
    Fixture f;
    f.script->replies.push_back({{}, std::nullopt, true});
    f.agent->send("Make the budget", std::nullopt);
    const UUID chat = f.agent->displayedID();
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    auto made = test::runTask(f.agent->madeFiles().write(chat, "budget.csv", "Item,Amount\nSeeds,12\n", "made", std::nullopt, {}, false,
                                                         std::chrono::system_clock::now()));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->kind, MacMadeFiles::WriteOutcome::Kind::written);
    const UUID file = made->write.fileID;
    MacAgentArtifactHost host(*f.agent);
    const ArtifactSelection cells{ArtifactSelection::Cells{{1, 1}, {1, 1}}, "B2", "12"};
    EXPECT_FALSE(host.askAboutArtifact(chat, file, cells, "  \n"));
    EXPECT_TRUE(f.agent->queued().empty());
    ASSERT_TRUE(host.askAboutArtifact(chat, file, cells, "Make it 15"));
    host.makeFrom(ArtifactKind::doc, chat, "budget.csv");
    ASSERT_EQ(f.agent->queued().size(), 2u);
    EXPECT_EQ(f.agent->queued()[0].chat, chat);
    ASSERT_TRUE(f.agent->queued()[0].prompt);
    EXPECT_NE(f.agent->queued()[0].prompt->find("Make it 15"), std::string::npos);
    EXPECT_EQ(f.agent->queued()[1].text, ArtifactShareMenu::makeMessage(ArtifactKind::doc, "budget.csv"));
    EXPECT_EQ(f.agent->runs().size(), 1u);

    // Once the run ends (a stop pauses the chat's queue until it is resumed), the ask runs next
    // with its message for the model.
    f.script->answer("Changed.");
    f.script->answer("Made.");
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
    f.agent->resumeQueue();
    ASSERT_TRUE(runUntil([&] { return f.agent->queued().empty() && !f.agent->isRunning(chat); }, 30s));
    ASSERT_GE(f.script->requests.size(), 3u);
    EXPECT_NE(f.script->requests[1].messages.back().compactText().find("Make it 15"), std::string::npos);
}

TEST(AgentController, ARunNeverTakesAnotherRunsTab) {
    Fixture f;
    f.script->replies.push_back({{}, std::nullopt, true});
    const UUID first = f.agent->displayedID();
    f.agent->send("Work here", f.agent->currentTab()->chip);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    EXPECT_EQ(f.agent->executors().at(first)->ownTab(), f.tab);

    // A second chat sent from the same tab gets no home there and would open its own tab.
    f.script->replies.push_back({{}, std::nullopt, true});
    f.agent->sendInNewChat("Work here too", std::nullopt);
    const UUID second = f.agent->displayedID();
    ASSERT_NE(second, first);
    ASSERT_TRUE(runUntil([&] { return f.script->requests.size() == 2; }, 20s));
    EXPECT_FALSE(f.agent->executors().at(second)->ownTab());
    EXPECT_FALSE(f.agent->executors().at(second)->mayUse(f.tab));
    EXPECT_EQ(f.agent->registry()[second]->agentTab, std::nullopt);
    f.agent->stop(first);
    f.agent->stop(second);
    ASSERT_TRUE(f.idle(first) && f.idle(second));
}

TEST(AgentController, TheLibraryListsFinishedChatsFromMemoryAndFilesButNotRunningOnes) {
    Fixture f;
    // One saved chat that ends done, one left only in memory, one whose file goes, one running.
    f.script->answer("## Found it\nThe rest");
    f.agent->send("First", std::nullopt);
    const UUID saved = f.agent->displayedID();
    ASSERT_TRUE(f.idle(saved));
    f.script->answer("Gone");
    f.agent->sendInNewChat("Second", std::nullopt);
    const UUID gone = f.agent->displayedID();
    ASSERT_TRUE(f.idle(gone));
    f.script->replies.push_back({{}, std::nullopt, true});
    f.agent->sendInNewChat("Running", std::nullopt);
    const UUID running = f.agent->displayedID();
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));

    // A fresh controller holds none of the finished chats in memory, so they come from files.
    f.agent->stop(running);
    ASSERT_TRUE(f.idle(running));
    f.makeAgent();
    f.script->replies.push_back({{}, std::nullopt, true});
    f.agent->open(running);
    f.agent->send("Again", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.agent->isRunning(running); }, 20s));
    std::filesystem::remove(f.agent->store().url(gone));
    const UUID memory = UUID::random();
    f.agent->update(memory, [](MacAgent::Session& s) {
        s.turns.push_back(MacAgent::Turn::refused("Third", "No key", Date{}));
        s.title = "In memory";
    });

    std::map<UUID, MacLibraryRun> byID;
    for (const auto& entry : f.agent->libraryFinished()) byID[entry.id] = entry;
    EXPECT_FALSE(byID.contains(running));
    EXPECT_FALSE(byID.contains(gone));
    ASSERT_TRUE(byID.contains(saved));
    EXPECT_EQ(byID[saved].summary, "Found it");
    EXPECT_EQ(byID[saved].status, MacLibraryRun::Status::done);
    ASSERT_TRUE(byID.contains(memory));
    EXPECT_EQ(byID[memory].status, MacLibraryRun::Status::failed);
    EXPECT_EQ(byID[memory].summary, "No key");
    ASSERT_EQ(f.agent->libraryRunning().size(), 1u);
    EXPECT_EQ(f.agent->libraryRunning()[0]->chat, running);
    f.agent->stop(running);
    ASSERT_TRUE(f.idle(running));
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

TEST(AgentControllerCursor, ARunKeepsOneCursorPerChatThatEndsOnTheSelectedTab) {
    Fixture f;
    const UUID chat = f.agent->displayedID();
    f.script->answer("Hello there");
    f.agent->send("Hi", std::nullopt);
    ASSERT_TRUE(f.idle(chat));
    ASSERT_TRUE(f.agent->cursors().contains(chat));
    auto model = f.agent->cursors().at(chat);
    EXPECT_TRUE(model->ended.peek());
    EXPECT_EQ(model->tabID.peek(), f.tab) << "a cursor that never got a tab ends on the selected one";
    EXPECT_EQ(model->runPhase.peek(), std::nullopt) << "a cursor that was not faded in shows no outcome";
    EXPECT_EQ(f.agent->cursorModel(std::optional(f.tab)), model);
    EXPECT_EQ(f.agent->cursorModel(f.browser->page(f.tab)->webView()), nullptr) << "no live run takes page messages";

    f.agent->cursorPhase(chat, "click");
    EXPECT_EQ(model->pagePhase.peek(), MobileAgentCursor::Phase::failed("click"));
    f.settings->setShowCursor(false);
    EXPECT_EQ(f.agent->cursorModel(std::optional(f.tab)), nullptr);
    f.settings->setShowCursor(true);

    f.script->replies.push_back({{"Working"}, std::nullopt, true});
    f.agent->send("Once more", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    EXPECT_EQ(model->tabID.peek(), std::nullopt) << "a new run starts without a tab";
    EXPECT_FALSE(model->ended.peek());
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
    EXPECT_FALSE(model->ended.peek()) << "a stopped run is not marked ended";
    EXPECT_EQ(f.agent->cursors().at(chat), model);
}

// The cursor's place is on the document its last glide was on: a new document in its tab, or
// another tab, takes it away (the position kept for the next glide to start from), and the next
// glide gives it back. The same document, scrolled to a fragment, keeps it.
TEST(AgentControllerCursor, ANewDocumentOrAnotherTabTakesTheCursorsPlaceAway) {
    Fixture f;
    const UUID chat = f.agent->displayedID();
    f.script->replies.push_back({{"Working"}, std::nullopt, true});
    f.agent->send("Buy the lamp", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.script->streaming; }, 20s));
    auto page = f.browser->page(f.tab);
    auto glide = [&](double x) {
        auto model = f.agent->cursors().at(chat);
        bool done = false;
        auto moving = spawn(model->handle(Json{{"type", "move"}, {"x", x}, {"y", 80}, {"w", 60}, {"h", 20}}, CursorSource{page->webView(), 800}),
                            [&] { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }, 20s));
    };
    f.agent->cursorTab(chat, f.tab);
    auto model = f.agent->cursors().at(chat);
    glide(100);
    EXPECT_TRUE(model->placed.peek());
    EXPECT_FALSE(model->placeGone.peek());
    EXPECT_TRUE(model->target.peek());

    page->load(f.site->url("/start.html#basket"));
    ASSERT_TRUE(runUntil([&] { return page->url().ends_with("#basket"); }, 20s));
    EXPECT_FALSE(model->placeGone.peek()) << "a fragment of the same document";

    page->load(f.site->url("/other.html"));
    ASSERT_TRUE(runUntil([&] { return model->placeGone.peek(); }, 20s)) << "the next page came and the cursor kept its place";
    EXPECT_FALSE(model->target.peek());
    EXPECT_EQ(model->position.peek().x, 100) << "the next glide starts where the cursor was";
    glide(200);
    EXPECT_FALSE(model->placeGone.peek());

    const UUID other = f.browser->open(f.site->url("/second.html"), std::nullopt, true).id;
    f.agent->cursorTab(chat, other);
    EXPECT_TRUE(model->placeGone.peek()) << "another tab";
    f.agent->stop(chat);
    ASSERT_TRUE(f.idle(chat));
}

}  // namespace
}  // namespace morvane
