/*
 * Drives the two tools that ask the user something, request_action_confirmation and ask_user, and
 * checks both the card a chat run shows and the text that goes back to the model. The fixture's
 * ask starts a tool, waits until the run holds a confirmation or questions, and lets a callback
 * answer through the agent so that the tool can finish. That needs a run started beforehand; the
 * last test leaves it out on purpose and builds its own executors. Pending sends, approvals and
 * the confirm mode carry over between steps of one test, so their order matters.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// Built on an agent with a browser and a chat; the executor is handed the same three, so a card it
// raises appears on the run that agent->run() returns.
struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;

    Fixture() : WaitingAgent("cards") {
        executor = std::make_unique<MacToolExecutor>(browser, chat, agent);
    }
    // The executor is released by hand after the run has stopped, and before the base class gives
    // up the browser and agent.
    ~Fixture() {
        stopRun();
        executor.reset();
    }
    // Starts the tool, lets `answer` see the card the run shows, and returns the tool's output.
    template <class Answer>
    ToolOutput ask(const std::string& name, const std::string& input, Answer answer) {
        // Filled by the completion callback, possibly before spawn returns when the tool has
        // nothing to wait for. In that case answer is never called, so a test that needs the card
        // has to check that its callback ran.
        std::optional<ToolOutput> output;
        auto handle = spawn(executor->execute(name, *JSONValue::parse(input)), [&](ToolOutput o) { output = std::move(o); });
        if (!output) {
            auto live = agent->run();
            EXPECT_TRUE(live);
            // Either kind of card ends this wait, which lets one helper serve both tools. If none
            // shows within 20 seconds the answer is skipped, and a tool that is still waiting then
            // fails the next check and returns the "(no answer)" error.
            if (live && runUntil([&] { return live->confirmation() || live->questions(); }, 20s)) answer(*live);
        }
        EXPECT_TRUE(runUntil([&] { return output.has_value(); }, 20s)) << name << " " << input;
        return output.value_or(ToolOutput::text("(no answer)", true));
    }
};

TEST(ToolExecutorCards, ConfirmationsShowTheirCardAndTheAnswerReachesTheModel) {
    Fixture f;
    f.startRun();
    // One request, the user's answer, the card expected for it, and the text, error flag and step
    // grant the tool should return.
    struct Case {
        std::string input;
        MacConfirmAnswer answer;
        AgentAsks::Card card;
        std::optional<std::string> label, note;
        std::string text;
        bool isError;
        std::int64_t grant;
    };
    const std::string approved = "User APPROVED. Proceed exactly as described.";
    const std::string declined = "User DECLINED. Do not perform this action; ask what they want instead.";
    // Covers the edges of batch: 2.9 is cut to 2 and grants 4 steps, 300 reaches the cap of 500,
    // and 1e300 is held at the largest 64-bit signed integer and grants 500 as well. Requests
    // without a batch have no label or note and grant nothing, and answering "always" reads the
    // same to the model as a plain confirm. The last row has no action and a number for details,
    // so its card falls back to the title "Action" and an empty summary.
    for (const auto& c : std::vector<Case>{
             {R"({"action":"Pay","details":"$20 to Ann"})", MacConfirmAnswer::confirm(),
              AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt, approved, false, 0},
             {R"({"action":"Pay","details":"$20 to Ann"})", MacConfirmAnswer::always(),
              AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt, approved, false, 0},
             {R"({"action":"Delete","details":"old rows"})", MacConfirmAnswer::cancel(),
              AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt, declined, true, 0},
             {R"({"action":"Delete","details":"old rows"})", MacConfirmAnswer::instruct("keep them"),
              AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt,
              "User DECLINED and said what to do instead: keep them", true, 0},
             {R"({"action":"Archive","details":"mails","batch":300})", MacConfirmAnswer::confirm(),
              AgentAsks::Card::allowDenyOrSkip, "Allow all 300",
              "Its step limit grows by 500, the most one approval gives. Continue when it pauses.",
              "User APPROVED all 300. Go through them without asking again for each; your step limit grew by 500.",
              false, 500},
             {R"({"action":"Archive","details":"mails","batch":2.9})", MacConfirmAnswer::confirm(),
              AgentAsks::Card::allowDenyOrSkip, "Allow all 2", "Its step limit grows by 4 to fit.",
              "User APPROVED all 2. Go through them without asking again for each; your step limit grew by 4.", false,
              4},
             {R"({"action":"Archive","details":"mails","batch":1e300})", MacConfirmAnswer::confirm(),
              AgentAsks::Card::allowDenyOrSkip, "Allow all 9223372036854775807",
              "Its step limit grows by 500, the most one approval gives. Continue when it pauses.",
              "User APPROVED all 9223372036854775807. Go through them without asking again for each; your step "
              "limit grew by 500.",
              false, 500},
             {R"({"details":5})", MacConfirmAnswer::cancel(), AgentAsks::Card::allowDenyOrSkip, std::nullopt,
              std::nullopt, declined, true, 0},
         }) {
        // One executor serves all rows, yet each approving row expects exactly one approval, so
        // the count has to start over for each.
        f.executor->startRun();
        std::optional<ConfirmationRequest> shown;
        const ToolOutput output = f.ask("request_action_confirmation", c.input, [&](MacChatRun& run) {
            // Copied before the answer is given, so the checks below don't depend on what the run
            // keeps once the question is settled.
            shown = run.confirmation();
            f.agent->answerConfirmation(c.answer, f.chat);
        });
        ASSERT_TRUE(shown) << c.input;
        const JSONValue input = *JSONValue::parse(c.input);
        const std::string* action = input["action"].stringValue();
        EXPECT_EQ(shown->toolName, action ? *action : "Action") << c.input;
        EXPECT_EQ(shown->summary, input["details"].stringValue() ? *input["details"].stringValue() : "") << c.input;
        EXPECT_EQ(shown->card, c.card) << c.input;
        EXPECT_EQ(shown->allowLabel, c.label) << c.input;
        EXPECT_EQ(shown->note, c.note) << c.input;
        EXPECT_EQ(textOf(output), c.text) << c.input;
        EXPECT_EQ(output.isError, c.isError) << c.input;
        EXPECT_EQ(output.grantsSteps, c.grant) << c.input;
        // An approval counts for the page-script gate as one action, a batch's too.
        EXPECT_EQ(f.executor->scriptRun.approvals, c.isError ? 0 : 1) << c.input;
        EXPECT_TRUE(f.executor->messageApprovals.empty()) << c.input;
    }

    // A send request shows the sends waiting for an OK, once, and its approval remembers them.
    f.executor->startRun();
    // The waiting send is to Ann and says "hi", while the model's request talks of Bo and "yo".
    // The card must show the waiting send and the approval must store Ann's recipient and "hi", so
    // the user approves what would really go out, not the model's description of it.
    const MessagesSendGate::Send waiting{MessagesSendGate::handleRecipient("ann@example.com"), "Ann (ann@example.com)", "hi"};
    f.executor->pendingSends.push_back(waiting);
    std::optional<ConfirmationRequest> card;
    const ToolOutput sent = f.ask("request_action_confirmation", R"({"action":"Send iMessage","details":"To Bo: yo"})",
                                  [&](MacChatRun& run) {
                                      card = run.confirmation();
                                      f.agent->answerConfirmation(MacConfirmAnswer::confirm(), f.chat);
                                  });
    ASSERT_TRUE(card);
    // Unlike the rows above, a send gets the allow-once card.
    EXPECT_EQ(card->card, AgentAsks::Card::allowOnce);
    EXPECT_EQ(card->summary, MessagesSendGate::cardDetails({waiting}));
    EXPECT_EQ(textOf(sent), approved);
    EXPECT_EQ(f.executor->messageApprovals, (std::vector<MessagesSendGate::Approval>{{waiting.recipient, "hi"}}));

    // In skip mode a plain request is approved without a card; a message send still asks.
    f.settings->setConfirmMode(MacConfirmMode::skip);
    // Run without ask, since nobody is there to answer: if a card did come up, the task would end
    // without output and the empty fallback would not match the approval text.
    EXPECT_EQ(textOf(test::runTask(f.executor->execute("request_action_confirmation",
                                                       *JSONValue::parse(R"({"action":"Pay","details":"x"})")))
                         .value_or(ToolOutput())),
              approved);
    // Set only inside the callback, so it stays false if the request is approved without showing a
    // card.
    bool carded = false;
    f.executor->pendingSends.push_back(waiting);
    f.ask("request_action_confirmation", R"({"action":"Send text","details":"To Bo: ok"})", [&](MacChatRun& run) {
        carded = run.confirmation().has_value();
        // The cancel is there to let the tool finish; its output is not looked at.
        f.agent->answerConfirmation(MacConfirmAnswer::cancel(), f.chat);
    });
    EXPECT_TRUE(carded);
}

TEST(ToolExecutorCards, QuestionsKeepOnlyWhatCanBeAskedAndTheAnswersReachTheModel) {
    Fixture f;
    f.startRun();
    std::optional<std::vector<MacQuestion>> shown;
    const ToolOutput answered = f.ask(
        "ask_user",
        R"({"questions":[{"question":""},{"question":"Which day?","options":["Mon",2,"Tue",null],"multiple":"yes"},)"
        R"({"question":"Seats?","multiple":true},{"options":["x"]}]})",
        [&](MacChatRun& run) {
            shown = run.questions();
            // Only one of the two questions shown is answered, and the model's text is expected to
            // hold that answer alone.
            f.agent->answerQuestions(std::vector<MacAgentAnswer>{{"Which day?", {"Tue"}, std::nullopt}}, f.chat);
        });
    ASSERT_TRUE(shown);
    // Of four entries two survive: the one with empty text and the one with no question are
    // dropped. The options 2 and null go because they are not strings, "yes" is not a boolean and
    // so leaves multiple false, and a question without options is kept with an empty list.
    EXPECT_EQ(*shown, (std::vector<MacQuestion>{{"Which day?", {"Mon", "Tue"}, false}, {"Seats?", {}, true}}));
    EXPECT_FALSE(answered.isError);
    EXPECT_EQ(textOf(answered), MacAgentAnswers::formatted({{"Which day?", {"Tue"}, std::nullopt}}));

    // An empty optional stands for dismissing the card, which is an error to the model, unlike a
    // list of answers.
    const ToolOutput dismissed = f.ask("ask_user", R"({"questions":[{"question":"Really?"}]})",
                                       [&](MacChatRun&) { f.agent->answerQuestions(std::nullopt, f.chat); });
    EXPECT_TRUE(dismissed.isError);
    EXPECT_EQ(textOf(dismissed),
              "The user dismissed the question. Don't ask again; continue with a sensible default or stop.");

    // Nothing left to ask shows no card.
    const auto empty = test::runTask(f.executor->execute("ask_user", *JSONValue::parse(R"({"questions":[{"question":""}]})")));
    ASSERT_TRUE(empty);
    EXPECT_EQ(textOf(*empty), "ask_user needs at least one question.");
    EXPECT_FALSE(f.agent->run()->questions());
}

// No startRun here, so even the executor whose agent is alive finds no run to show a card on.
TEST(ToolExecutorCards, NobodyToAskIsNeverTakenForAnAnswer) {
    Fixture f;
    // No run in the chat: the controller declines and dismisses, and a question of the executor's
    // own gets no answer at all.
    struct Case { std::string name, input, text; };
    for (const auto& c : std::vector<Case>{
             {"request_action_confirmation", R"({"action":"Pay","details":"x"})",
              "User DECLINED. Do not perform this action; ask what they want instead."},
             {"ask_user", R"({"questions":[{"question":"Which?"}]})",
              "The user dismissed the question. Don't ask again; continue with a sensible default or stop."},
         }) {
        // Goes through both ways of having nobody to ask: an agent with no run, and an agent that
        // no longer exists. The model must read the same refusal in either.
        for (bool gone : {false, true}) {
            // A new executor for each pass, so the approval count below can only come from the
            // call just made.
            MacToolExecutor executor(f.browser, f.chat, gone ? std::weak_ptr<MacAgent>() : f.agent);
            const auto output = test::runTask(executor.execute(c.name, *JSONValue::parse(c.input)));
            ASSERT_TRUE(output) << c.name;
            EXPECT_TRUE(output->isError) << c.name;
            EXPECT_EQ(textOf(*output), c.text) << c.name << (gone ? " (no controller)" : "");
            EXPECT_EQ(executor.scriptRun.approvals, 0);
            ConfirmationRequest request;
            request.card = AgentAsks::Card::siteScript;
            const auto answer = test::runTask(executor.confirmWithUser(request));
            // Two layers are checked: the outer one says the task finished instead of waiting
            // forever, the inner one that it finished without an answer.
            ASSERT_TRUE(answer);
            EXPECT_FALSE(*answer) << (gone ? "no controller" : "no run");
        }
    }
}

}  // namespace
}  // namespace morvane
