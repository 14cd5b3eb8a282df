/*
 * Checks what a running chat's card shows for three kinds of confirmation, for questions and for
 * plain work. Each case puts a MacChatRun into one state and reads its buttons, chip and status
 * line back through RunningCardRules, with no widget or browser involved.
 */
#include <gtest/gtest.h>

#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/UI/Library/RunningCardRules.h"

namespace morvane {
namespace {

using RunningCardRules::Button;
using Offers = std::vector<RunningCardRules::Offer>;

// The executor gets an empty browser pointer, which is enough because the rules read the run's
// state and no tool is run. Run and executor share one chat id.
std::shared_ptr<MacChatRun> makeRun() {
    UUID chat = UUID::random();
    return std::make_shared<MacChatRun>(chat, std::make_shared<MacToolExecutor>(std::weak_ptr<MacBrowser>{}, chat));
}

// The summary is the text the card must repeat word for word as its status line.
ConfirmationRequest request(AgentAsks::Card card, std::string summary) {
    ConfirmationRequest r;
    r.id = UUID::random();
    r.toolName = "Act";
    r.summary = std::move(summary);
    r.card = card;
    return r;
}

// Only a request that a one-line summary can fairly stand for is allowed from the card; a
// message to send or a script on a site is reviewed in full in the chat.
TEST(LibraryRunningCard, AllowOnlyForRequestsApprovableFromTheirSummary) {
    // Offers are compared as a whole, so the order of the buttons and their flags count as well.
    struct Case { AgentAsks::Card card; Offers offers; };
    for (const auto& c : std::vector<Case>{
             {AgentAsks::Card::allowDenyOrSkip, {{Button::allow, true}, {Button::review, false}}},
             {AgentAsks::Card::allowOnce, {{Button::review, true}}},
             {AgentAsks::Card::siteScript, {{Button::review, true}}},
         }) {
        // A new run for each case, so no confirmation is left over from the one before.
        auto run = makeRun();
        run->setConfirmation(request(c.card, "Click Buy on shop.test"));
        EXPECT_EQ(RunningCardRules::offers(*run), c.offers) << int(c.card);
        EXPECT_EQ(RunningCardRules::chip(*run), "Waiting for your OK");
        EXPECT_EQ(RunningCardRules::statusLine(*run), "Click Buy on shop.test");
    }
}

TEST(LibraryRunningCard, QuestionsAndWorkingRuns) {
    auto asking = makeRun();
    // An empty list still counts as asking: having questions set decides the state, not how many
    // there are.
    asking->setQuestions(std::vector<MacQuestion>{});
    EXPECT_EQ(RunningCardRules::offers(*asking), (Offers{{Button::review, true}}));
    EXPECT_EQ(RunningCardRules::chip(*asking), "Waiting for your answer");
    EXPECT_EQ(RunningCardRules::statusLine(*asking), "Has a question for you");

    // With neither a confirmation nor questions set, the run counts as working and its own status
    // text is passed through.
    auto working = makeRun();
    working->status = "Reading the page";
    EXPECT_EQ(RunningCardRules::offers(*working), (Offers{{Button::openTab, false}, {Button::takeOver, false}}));
    EXPECT_EQ(RunningCardRules::chip(*working), "Running");
    EXPECT_EQ(RunningCardRules::statusLine(*working), "Reading the page");

    // The two-word button name becomes hyphenated: takeOver gives `take-over`.
    EXPECT_EQ(RunningCardRules::identifier(Button::takeOver), "morvane-library-card-take-over");
    EXPECT_EQ(RunningCardRules::identifier(Button::allow), "morvane-library-card-allow");
}

}  // namespace
}  // namespace morvane
