/*
 * Tests the agent's question and confirmation cards as plain state, without drawing them. The
 * first test covers the stateless rules for typed answers. The next two drive a
 * QuestionCardPaging, which keeps the picks and the stored texts while the caller owns the draft
 * string and passes it in on paging, where it is swapped for the text of the question being
 * entered. The last test runs a table of requests through ConfirmationCardLook and compares texts,
 * buttons and the answer that allowing gives.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentQuestionCard.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Agent/ConfirmationCardLook.h"
#include "MorvaneKit/Agent/QuestionCardPaging.h"

namespace morvane {
namespace {

namespace Rules = MobileAgentQuestionCard;

TEST(AgentQuestionCardRules, AnswerAreaNextAndMove) {
    EXPECT_EQ(Rules::answer(0), Rules::Answer::field);
    EXPECT_EQ(Rules::answer(3), Rules::Answer::options);
    // One pick is enough to go on without text; with no pick, the text must hold something other
    // than whitespace.
    EXPECT_TRUE(Rules::nextEnabled(1, ""));
    EXPECT_FALSE(Rules::nextEnabled(0, " \n\t "));
    EXPECT_TRUE(Rules::nextEnabled(0, " abc "));
    // The limit grows with the value passed in: 17.5 times 8 is 140.
    EXPECT_DOUBLE_EQ(Rules::questionMaxHeight(17.5), 140);

    // The typed text is trimmed and stored under the question being left (0), and the text already
    // stored for the question being entered (1) comes back as the new draft.
    auto [customs, typed] = Rules::move(0, 1, "  first \n", {{1, "second"}});
    EXPECT_EQ(customs, (std::map<std::int64_t, std::string>{{0, "first"}, {1, "second"}}));
    EXPECT_EQ(typed, "second");
    // A blank answer drops what was stored; staying put hands back what was just stored.
    std::tie(customs, typed) = Rules::move(0, 0, " \n", customs);
    EXPECT_EQ(customs, (std::map<std::int64_t, std::string>{{1, "second"}}));
    EXPECT_EQ(typed, "");
    EXPECT_EQ(Rules::move(2, 2, " x ", {}).second, "x");
}

TEST(AgentQuestionCardPaging, PicksAndTypedAnswersSurvivePagingAndAreSentInOptionOrder) {
    QuestionCardPaging card({{"Which days?", {"Mon", "Tue", "Wed"}, true},
                             {"Which seat?", {"Window", "Aisle", "Middle"}, false},
                             {"Anything else?", {}, false}});
    std::string draft = "  typed before the card  ";  // the draft counts as the first answer
    EXPECT_EQ(card.counter(), "1/3");
    EXPECT_TRUE(card.nextEnabled(draft));

    // Multiple choice toggles; picks made 3 then 1 are sent first then third.
    card.pick(2);
    card.pick(0);
    // Picked twice, so option 1 is switched on and off again and only options 2 and 0 remain.
    card.pick(1);
    card.pick(1);
    EXPECT_EQ(card.pickedCount(), 2);
    // Before the last question, next stores the draft, moves on and returns nothing. The draft
    // then becomes the stored text of question 1, which is still empty.
    EXPECT_FALSE(card.next(draft));
    EXPECT_EQ(card.index(), 1);
    EXPECT_EQ(draft, "");
    EXPECT_EQ(card.counter(), "2/3");

    // Single choice moves the pick, and picking it again keeps it.
    EXPECT_FALSE(card.nextEnabled(draft));
    // A refused step also returns nothing, so only the unchanged index tells it from a step that
    // moved.
    EXPECT_FALSE(card.next(draft));
    EXPECT_EQ(card.index(), 1);
    card.pick(1);
    card.pick(2);
    card.pick(2);
    EXPECT_TRUE(card.isPicked(2));
    EXPECT_FALSE(card.isPicked(1));

    // Back shows the first answer's trimmed text again; forward again empties the draft.
    card.go(0, draft);
    EXPECT_EQ(draft, "typed before the card");
    // isPicked asks about the question now on show, so these are the picks of question 0 again.
    EXPECT_TRUE(card.isPicked(0) && card.isPicked(2));
    card.next(draft);
    // This second step needs no text, because option 2 of the seat question is still picked.
    card.next(draft);
    ASSERT_EQ(card.index(), 2);
    EXPECT_TRUE(card.isLast());
    EXPECT_FALSE(card.nextEnabled("   "));
    draft = " no ";
    auto answers = card.next(draft);
    ASSERT_TRUE(answers);
    // Picks travel as option texts in option order, whatever the order of picking. A question
    // without typed text gets nullopt, not an empty string.
    EXPECT_EQ(*answers, (std::vector<MacAgentAnswer>{{"Which days?", {"Mon", "Wed"}, "typed before the card"},
                                                     {"Which seat?", {"Middle"}, std::nullopt},
                                                     {"Anything else?", {}, "no"}}));
    EXPECT_EQ(draft, " no ");  // submitting leaves the draft to the panel
}

TEST(AgentQuestionCardPaging, ABlankDraftLeftBehindDropsTheStoredAnswer) {
    QuestionCardPaging card({{"A?", {}, false}, {"B?", {}, false}});
    std::string draft = "one";
    card.next(draft);
    draft = "two";
    card.go(0, draft);
    EXPECT_EQ(draft, "one");
    draft = "  ";
    // Leaving question 0 with only spaces erases the stored "one", while "two", stored on the way
    // back, returns as the draft.
    card.go(1, draft);
    EXPECT_EQ(draft, "two");
    EXPECT_EQ(card.answers()[0].custom, std::nullopt);
    // A card with a single question shows no counter at all.
    EXPECT_EQ(QuestionCardPaging({{"Only?", {"Yes"}, false}}).counter(), "");
}

TEST(AgentConfirmationCardLook, TextsButtonsAndShortcutFollowTheKindAndTheDraft) {
    using Card = AgentAsks::Card;
    // The first four fields are the input, the rest is the expected look.
    struct Row {
        Card card;
        std::optional<std::string> allowLabel;
        std::string draft;
        std::optional<std::string> site;
        std::string subtitle, allow, deny;
        bool always, dontAsk, shortcut;
    };
    // Text in the draft turns the allow button into "Send instructions", even over a label the
    // request brings along, as the fourth row shows. A draft of whitespace counts as empty. An
    // allowOnce card shows its shortcut only in the row with typed text, and without a site the
    // allowDenyOrSkip subtitle names the program instead.
    for (const auto& r : std::vector<Row>{
             {Card::allowOnce, std::nullopt, " \n ", "shop.example", "Asked every time \u00B7 nothing leaves the computer until you allow",
              "Allow", "Deny", false, false, false},
             {Card::allowOnce, std::nullopt, " pay less ", std::nullopt,
              "Asked every time \u00B7 nothing leaves the computer until you allow", "Send instructions", "Deny", false, false, true},
             {Card::allowDenyOrSkip, "Allow all 3", "", "shop.example", "shop.example \u00B7 needs your OK", "Allow all 3", "Deny", false,
              true, true},
             {Card::allowDenyOrSkip, "Allow all 3", "x", std::nullopt, "Morvane needs your OK", "Send instructions", "Deny", false, true, true},
             {Card::siteScript, std::nullopt, "", "mail.example", "Asked once per site \u00B7 with your sign-in there", "Allow once",
              "Don't allow", true, false, true},
         }) {
        ConfirmationRequest request{UUID::random(), "Send the form", "", r.card, r.allowLabel, std::nullopt};
        auto look = ConfirmationCardLook::of(request, r.draft, r.site);
        EXPECT_EQ(look.subtitle, r.subtitle) << r.draft;
        EXPECT_EQ(look.allowLabel, r.allow) << r.draft;
        EXPECT_EQ(look.denyLabel, r.deny);
        EXPECT_EQ(look.alwaysButton, r.always);
        EXPECT_EQ(look.dontAskButton, r.dontAsk);
        EXPECT_EQ(look.showsShortcut, r.shortcut) << r.draft;
        // Trimmed here as well, because a draft such as " pay less " must be sent as "pay less"
        // and a blank one must confirm instead of sending empty instructions.
        const std::string trimmed = Text::trimmingWhitespaceAndNewlines(r.draft);
        EXPECT_EQ(look.allowAnswer(), trimmed.empty() ? MacConfirmAnswer::confirm() : MacConfirmAnswer::instruct(trimmed));
    }
}

}  // namespace
}  // namespace morvane
