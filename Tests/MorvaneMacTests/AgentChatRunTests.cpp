/*
 * Checks the state of one chat run without a model or a browser: its status text, the cards it
 * puts before the user, and the replies that waiting tool calls hold. The tests read fields
 * through observation tracking or plain calls, write through the setters, then compare what was
 * notified. Cards report in two ways, through observation and through the cardsChanged callback,
 * and the two follow different rules. The last test also runs coroutines on the main loop, so it
 * has to pump that loop before it looks at their results.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane {
namespace {

// The run and its executor share one chat id. The executor's browser pointer is empty, so a test
// built on this must not need a page.
std::shared_ptr<MacChatRun> newRun() {
    UUID chat = UUID::random();
    return std::make_shared<MacChatRun>(chat, std::make_shared<MacToolExecutor>(std::weak_ptr<MacBrowser>{}, chat));
}

TEST(AgentChatRun, StartsThinkingWithNothingPending) {
    auto run = newRun();
    EXPECT_EQ(run->status(), "Thinking");
    EXPECT_EQ(run->liveText(), "");
    EXPECT_EQ(run->thinking, "");
    EXPECT_FALSE(run->confirmation() || run->questions() || run->skillDraft() || run->retrying());
    EXPECT_EQ(run->needs(), std::nullopt);
    EXPECT_EQ(run->sidebarStatus(), "Thinking");
    run->status = "Reading the page";
    EXPECT_EQ(run->sidebarStatus(), "Reading the page");
}

TEST(AgentChatRun, NotifiesOnChangeButCardsCallBackOnEveryAssignment) {
    using Change = std::function<void(MacChatRun&)>;
    // One row of the table: before sets up state, read names the field to observe, write makes the
    // change. The two counts cover the write alone.
    struct Case {
        const char* name;
        Change before, read, write;
        int fired, callbacks;
    };
    const std::vector<MacQuestion> asked{{"Which one?", {"A", "B"}, false}};
    SkillFile draft;
    draft.name = "trip";
    const MobileAgentRetry retry{2, 3, "overloaded", {}};
    const Change nothing = [](MacChatRun&) {};
    for (const auto& c : std::vector<Case>{
             {"same text", nothing, [](MacChatRun& r) { (void)r.liveText(); }, [](MacChatRun& r) { r.liveText = ""; }, 0, 0},
             {"new text", nothing, [](MacChatRun& r) { (void)r.liveText(); }, [](MacChatRun& r) { r.liveText = "Hel"; }, 1, 0},
             {"same status", nothing, [](MacChatRun& r) { (void)r.status(); }, [](MacChatRun& r) { r.status = "Thinking"; }, 0, 0},
             {"a retry", nothing, [](MacChatRun& r) { (void)r.retrying(); }, [&](MacChatRun& r) { r.retrying = retry; }, 1, 0},
             {"the same retry", [&](MacChatRun& r) { r.retrying = retry; }, [](MacChatRun& r) { (void)r.retrying(); },
              [&](MacChatRun& r) { r.retrying = retry; }, 0, 0},
             {"no questions again", nothing, [](MacChatRun& r) { (void)r.questions(); },
              [](MacChatRun& r) { r.setQuestions(std::nullopt); }, 0, 1},
             {"questions", nothing, [](MacChatRun& r) { (void)r.questions(); }, [&](MacChatRun& r) { r.setQuestions(asked); }, 1, 1},
             {"the same questions", [&](MacChatRun& r) { r.setQuestions(asked); }, [](MacChatRun& r) { (void)r.questions(); },
              [&](MacChatRun& r) { r.setQuestions(asked); }, 0, 1},
             {"a draft", nothing, [](MacChatRun& r) { (void)r.skillDraft(); }, [&](MacChatRun& r) { r.setSkillDraft(draft); }, 1, 1},
             {"the same draft", [&](MacChatRun& r) { r.setSkillDraft(draft); }, [](MacChatRun& r) { (void)r.skillDraft(); },
              [&](MacChatRun& r) { r.setSkillDraft(draft); }, 0, 1},
             {"no confirmation again", nothing, [](MacChatRun& r) { (void)r.confirmation(); },
              [](MacChatRun& r) { r.setConfirmation(std::nullopt); }, 1, 1},
         }) {
        auto run = newRun();
        c.before(*run);
        int fired = 0, callbacks = 0;
        // Installed after before has run, so a setup assignment is not counted. In "the same
        // draft", before stores the draft, then write stores an equal one: nothing fires, yet
        // callbacks goes to 1.
        run->cardsChanged = [&] { ++callbacks; };
        withObservationTracking([&] { c.read(*run); }, [&] { ++fired; });
        c.write(*run);
        EXPECT_EQ(fired, c.fired) << c.name;
        EXPECT_EQ(callbacks, c.callbacks) << c.name;
    }
}

TEST(AgentChatRun, NeedsAConfirmationBeforeAnAnswer) {
    auto run = newRun();
    // An empty list still counts as a question card, because what matters is that the optional
    // holds a value.
    run->setQuestions(std::vector<MacQuestion>{});
    EXPECT_EQ(run->needs(), MobileAgentRuns::NeedsYou::answer());
    EXPECT_EQ(run->sidebarStatus(), "Waiting for your answer");
    run->setSkillDraft(SkillFile{});
    EXPECT_EQ(run->needs(), MobileAgentRuns::NeedsYou::confirmation());
    // With the draft gone, only the confirmation set next can outrank the questions, which are
    // still there.
    run->setSkillDraft(std::nullopt);
    run->setConfirmation(ConfirmationRequest{UUID::random(), "Send", "", AgentAsks::Card::allowOnce, {}, {}});
    EXPECT_EQ(run->needs(), MobileAgentRuns::NeedsYou::confirmation());
    EXPECT_EQ(run->sidebarStatus(), "Waiting for your OK");
}

// Each waiting tool call gets the answer of a user who cancelled, said nothing or discarded,
// exactly once.
TEST(AgentChatRun, DroppingCardsAnswersEveryWaitingCallOnce) {
    auto run = newRun();
    int callbacks = 0;
    run->cardsChanged = [&] { ++callbacks; };
    std::vector<MacConfirmAnswer> confirmations;
    std::vector<std::optional<std::string>> replies;
    std::vector<SkillTools::DraftAnswer> drafts;
    // The lambda captures nothing, so the coroutine does not depend on the closure's lifetime. It
    // does keep a reference to results, which must outlive the task. For questions the answer is
    // itself an optional, so a nullopt reply is still recorded as an entry.
    auto waitFor = [](auto field, auto& results) -> Task<void> {
        using Answer = typename std::decay_t<decltype(results)>::value_type;
        auto answer = co_await withResumeOnce<Answer>([field](ResumeOnce<Answer> once) { *field = once; });
        if (answer) results.push_back(*answer);
    };
    TaskHandle waits[] = {spawn(waitFor(&run->confirmationReply, confirmations)), spawn(waitFor(&run->questionReply, replies)),
                          spawn(waitFor(&run->skillDraftReply, drafts))};
    // Each task must have stored its reply handle before the cards are dropped, or there would be
    // no waiting call to answer.
    ASSERT_TRUE(test::runUntil([&] { return run->confirmationReply && run->questionReply && run->skillDraftReply; }));
    run->setConfirmation(ConfirmationRequest{UUID::random(), "Pay", "", AgentAsks::Card::allowDenyOrSkip, {}, {}});
    run->setQuestions(std::vector<MacQuestion>{{"When?", {}, false}});
    run->setSkillDraft(SkillFile{});
    // Discards the callbacks made by the three setters above.
    callbacks = 0;

    run->dropCards();
    run->dropCards();
    // Two drops times three cards: clearing a card that is already empty still calls back.
    EXPECT_EQ(callbacks, 6);
    ASSERT_TRUE(test::runUntil([&] { return std::ranges::all_of(waits, &TaskHandle::isFinished); }));
    EXPECT_EQ(confirmations, std::vector<MacConfirmAnswer>{MacConfirmAnswer::cancel()});
    // One entry holding nullopt, which differs from an empty list, where no reply came.
    EXPECT_EQ(replies, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_EQ(drafts, std::vector<SkillTools::DraftAnswer>{SkillTools::DraftAnswer::discarded()});
    EXPECT_FALSE(run->confirmation() || run->questions() || run->skillDraft());
    EXPECT_FALSE(run->confirmationReply || run->questionReply || run->skillDraftReply);
}

}  // namespace
}  // namespace morvane
