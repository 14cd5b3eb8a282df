/*
 * Covers the state of a find, the form of an answer, the stored history, text cutting and
 * matching, and the step from a draft to an answer. A find must begin before updates are accepted,
 * and only a final update without matches opens asking. A complete answer needs a usable draft and
 * checks each excerpt against the page, while a partial one takes what there is and leaves its
 * quotes unverified. Limits are in bytes, but cuts fall between whole characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/PageAI/AskOnPage.h"
#include "MorvaneCore/PageAI/AskOnPageAnswer.h"

using namespace morvane;
using namespace morvane::AskOnPage;

TEST(AskOnPageFindState, BeginKeepsTheSameFindAndAcceptTakesOnlyItsUpdates) {
    FindState state;
    FindRequest first = state.begin("cat", false, FindPurpose::ordinary);
    // A count and active match of -1 mean not reported: the count stays empty and the active match
    // stays 0.
    EXPECT_TRUE(state.accept(first.id, false, 7, -1, -1, false));
    EXPECT_EQ(state.identifier(), 7);
    EXPECT_EQ(state.count(), std::nullopt);
    EXPECT_EQ(state.activeMatch(), 0);
    EXPECT_TRUE(state.accept(first.id, false, 8, 3, 2, false));

    // Beginning again with the same text, case flag and purpose returns the same request and keeps
    // its counts, so repeating a call does not restart the find.
    EXPECT_EQ(state.begin("cat", false, FindPurpose::ordinary), first);
    EXPECT_EQ(state.count(), 3);
    EXPECT_EQ(state.activeMatch(), 2);
    EXPECT_EQ(state.begin("ca\u0074", false, FindPurpose::ordinary), first);

    // A late update for another find, or one of the wrong purpose, must leave the state untouched,
    // so the whole state is compared.
    FindState before = state;
    EXPECT_FALSE(state.accept(UUID::random(), false, 9, 0, 0, true));
    EXPECT_FALSE(state.accept(first.id, true, 9, 0, 0, true));  // a quote update for the user's find
    EXPECT_EQ(state, before);

    // The case flag is part of what makes a find the same: changing it gives a new identifier and
    // clears the old results.
    FindRequest cased = state.begin("cat", true, FindPurpose::ordinary);
    EXPECT_NE(cased.id, first.id);
    EXPECT_EQ(state.count(), std::nullopt);
    EXPECT_EQ(state.identifier(), std::nullopt);

    FindRequest quote = state.begin("cat", true, FindPurpose::quote);
    EXPECT_NE(quote.id, cased.id);
    EXPECT_TRUE(state.accept(quote.id, true, 1, 0, 0, true));
    EXPECT_FALSE(state.canAsk("cat", true, true));  // a quote find never opens asking
}

TEST(AskOnPageFindState, AskingOpensOnlyAfterAFinalUpdateWithNoMatch) {
    FindState state;
    FindRequest request = state.begin("Où est la gare", false, FindPurpose::ordinary);
    ASSERT_TRUE(state.accept(request.id, false, 1, 0, 0, true));
    EXPECT_TRUE(state.canAsk("Où est la gare", true, true));
    EXPECT_TRUE(state.canAsk("Ou\u0300 est la gare", true, true));  // canonically the same text
    EXPECT_FALSE(state.canAsk("Où est la gare", true, false));
    EXPECT_FALSE(state.canAsk("Où est la gare", false, true));
    // Canonically equal spellings match, but a different letter case is a different question from
    // the one that was searched.
    EXPECT_FALSE(state.canAsk("où est la gare", true, true));

    // A later update that is not final closes asking again, even though its count is still zero.
    ASSERT_TRUE(state.accept(request.id, false, 2, 0, 0, false));
    EXPECT_FALSE(state.canAsk("Où est la gare", true, true));
    ASSERT_TRUE(state.accept(request.id, false, 3, 0, 0, true));
    ASSERT_TRUE(state.accept(request.id, false, 4, -1, -1, true));  // an unreported count clears it
    // The count keeps its last reported 0, so count() alone does not tell whether asking is open.
    EXPECT_EQ(state.count(), 0);
    EXPECT_FALSE(state.canAsk("Où est la gare", true, true));

    // Blank text can have a final zero like any other, so canAsk has to refuse it separately.
    FindRequest blank = state.begin("   ", false, FindPurpose::ordinary);
    ASSERT_TRUE(state.accept(blank.id, false, 5, 0, 0, true));
    EXPECT_FALSE(state.canAsk("   ", true, true));

    state.clear();
    EXPECT_EQ(state, FindState{});
    EXPECT_FALSE(state.request().has_value());
    EXPECT_FALSE(state.canAsk("   ", true, true));
}

TEST(AskOnPageForm, QuestionsChooseTheirForm) {
    struct Case {
        std::string question;
        Form expected;
    };
    // Words are compared whole and without letter case, so "listing" is not "list". A phrase needs
    // its words in order. A request for sources or quotes wins over one for a summary, and
    // anything unrecognised is quoted.
    for (const auto& c : std::vector<Case>{
             {"Can you quote where it says that?", Form::quoted},
             {"Summarize the article", Form::summary},
             {"Give me a summary with sources", Form::quoted},
             {"tl;dr?", Form::summary},
             {"TLDR please", Form::summary},
             {"List the authors", Form::summary},
             {"list", Form::summary},
             {"listing prices", Form::quoted},
             {"Which resources are linked?", Form::quoted},
             {"Is this evidence-based?", Form::quoted},
             {"What are the KEY POINTS?", Form::summary},
             {"key, points", Form::summary},       // punctuation separates words, the run still holds
             {"points key", Form::quoted},
             {"Where does it say so", Form::quoted},
             {"Zusammenfassung, bitte: overview", Form::summary},
             {"", Form::quoted},
             {"?!", Form::quoted},
         }) {
        EXPECT_EQ(form(c.question), c.expected) << c.question;
    }
    // A refusal of either first form leads to plain, and a refusal of plain ends the attempts, so
    // retrying cannot loop.
    EXPECT_EQ(afterRefusal(Form::quoted), Form::plain);
    EXPECT_EQ(afterRefusal(Form::summary), Form::plain);
    EXPECT_EQ(afterRefusal(Form::plain), std::nullopt);
}

TEST(AskOnPageHistory, KeepsTwelveTurnsAndSixtyFourKibibytes) {
    History history;
    // Twelve turns of 5000 bytes make 60000, under the 65536 limit, so the thirteenth pushes one
    // out by number and not by size.
    for (int i = 0; i < 12; ++i) history.append({std::string(2500, 'q'), std::string(2500, 'a')});
    EXPECT_EQ(history.turns().size(), 12u);
    EXPECT_FALSE(history.olderMessagesHidden());
    history.append({"thirteenth", "turn"});
    EXPECT_EQ(history.turns().size(), 12u);
    EXPECT_TRUE(history.olderMessagesHidden());
    EXPECT_EQ(history.turns().back().question, "thirteenth");

    History exact;
    // 65000 + 536 is exactly 65536, which is still allowed. One more byte then drops the older
    // turn and keeps the new one.
    exact.append({std::string(65000, 'q'), std::string(536, 'a')});
    EXPECT_EQ(exact.turns().size(), 1u);
    EXPECT_FALSE(exact.olderMessagesHidden());
    exact.append({"", "x"});
    EXPECT_EQ(exact.turns().size(), 1u);
    EXPECT_EQ(exact.turns()[0].answer, "x");
    EXPECT_TRUE(exact.olderMessagesHidden());

    History over;
    // This turn is one byte too large by itself, so it is dropped as well and the history is left
    // empty but marked.
    over.append({std::string(65000, 'q'), std::string(537, 'a')});
    EXPECT_TRUE(over.turns().empty());
    EXPECT_TRUE(over.olderMessagesHidden());
    EXPECT_TRUE(History(true).olderMessagesHidden());
}

TEST(AskOnPageText, PrefixNormalizedAndFolded) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 18 bytes, one character
    struct Case {
        std::string text;
        std::ptrdiff_t budget;
        std::string expected;
    };
    // A character is kept only if all its bytes fit the budget: é ends at byte 3 of "héllo", so a
    // budget of 2 gives "h". Joined emoji count as one character, a negative budget acts as 0, and
    // an invalid byte becomes U+FFFD, which takes three bytes.
    for (const auto& c : std::vector<Case>{
             {"héllo", 2, "h"},
             {"héllo", 3, "hé"},
             {"he\u0301llo", 3, "h"},  // e + combining accent is one three-byte character
             {"héllo", 0, ""},
             {"héllo", -4, ""},
             {"héllo", 6, "héllo"},
             {"a" + family, 18, "a"},
             {"a" + family, 19, "a" + family},
             {"\xFFz", 3, "\uFFFD"},
         }) {
        EXPECT_EQ(prefix(c.text, c.budget), c.expected) << c.text << " " << c.budget;
    }
    // Runs of white space, Unicode kinds included, become one space, the ends are trimmed and the
    // letters are composed.
    EXPECT_EQ(normalized("\t one\n\ntwo\u00A0\u2003three  "), "one two three");
    EXPECT_EQ(normalized("Cafe\u0301"), "Café");
    EXPECT_EQ(normalized(" \n\u3000"), "");

    for (std::string dash : {"\u2010", "\u2011", "\u2012", "\u2013", "\u2014", "\u2015", "\u2212", "\uFE58", "\uFE63", "\uFF0D"})
        EXPECT_EQ(folded(dash), "-") << dash;
    for (std::string mark : {"\u2018", "\u2019", "\u201A", "\u201B", "\u2032", "\uFF07"}) EXPECT_EQ(folded(mark), "'");
    for (std::string mark : {"\u201C", "\u201D", "\u201E", "\u201F", "\u2033", "\uFF02"}) EXPECT_EQ(folded(mark), "\"");
    // A dash with a combining mark is a different character and is left alone, as are guillemets.
    EXPECT_EQ(folded("\u2014\u0301"), "\u2014\u0301");
    EXPECT_EQ(folded("a"), "a");
    EXPECT_EQ(folded("\u00AB"), "\u00AB");
}

TEST(AskOnPageAnswers, CompleteAnswersVerifyQuotesAgainstThePage) {
    const std::string page = "The guide says: Don\u2019t panic.\nIt was  written\nin 1978 \u2014 long ago. Towels matter.";
    Draft draft{std::vector<std::string>{"Don't panic.", "written in 1978 - long ago", "towels matter", "", "  "},
                "Stay calm.", "calm"};
    // At most four excerpts are accepted, and blank ones count towards that. The partial answer
    // keeps the first four instead of failing.
    EXPECT_EQ(completeAnswer(draft, page), std::nullopt);  // five excerpts
    Answer partial = partialAnswer(draft);
    EXPECT_EQ(partial.quotes.size(), 4u);
    EXPECT_FALSE(partial.isComplete);
    EXPECT_EQ(partial.quotes[0], Quote("Don't panic.", QuoteState::unverified));

    draft.excerpts->pop_back();
    auto answer = completeAnswer(draft, page);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isComplete);
    EXPECT_EQ(answer->text, "Stay calm.");
    ASSERT_EQ(answer->quotes.size(), 4u);
    // The third value is the page's own spelling. Folding lets a straight apostrophe match a curly
    // one, but searching the page later needs the curly one.
    EXPECT_EQ(answer->quotes[0], Quote("Don't panic.", QuoteState::verified, "Don\u2019t panic."));
    // The page has two spaces and a line feed inside this passage, so the match is made on text
    // with its white space collapsed.
    EXPECT_EQ(answer->quotes[1], Quote("written in 1978 - long ago", QuoteState::verified, "written in 1978 \u2014 long ago"));
    EXPECT_EQ(answer->quotes[2].state, QuoteState::notFound);  // letter case differs
    // A quote that was not found keeps the draft's wording as its search text.
    EXPECT_EQ(answer->quotes[2].findText, "towels matter");
    EXPECT_EQ(answer->quotes[3].state, QuoteState::notFound);
    EXPECT_TRUE(answer->hasVerifiedQuote());
    // Each quote follows on its own line, found or not, so the empty fourth one leaves a line feed
    // at the end.
    EXPECT_EQ(answer->historyText(), "Stay calm.\nDon't panic.\nwritten in 1978 - long ago\ntowels matter\n");

    // Only whole characters match: "e" is not the start of "é" written with a combining mark.
    auto marks = completeAnswer({std::vector<std::string>{"cafe"}, "x", std::nullopt}, "un cafe\u0301 noir");
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ(marks->quotes[0].state, QuoteState::notFound);
    // The first "cafe" carries an enclosing mark and is rejected, but the search must go on to the
    // second one.
    auto later = completeAnswer({std::vector<std::string>{"cafe"}, "x", std::nullopt}, "un cafe\u20DD, un cafe");
    EXPECT_EQ(later->quotes[0].state, QuoteState::verified);
}

TEST(AskOnPageAnswers, UnusableDraftsAndByteLimits) {
    // A complete answer needs an excerpt list, even an empty one, and an answer that is not blank.
    EXPECT_EQ(completeAnswer({std::nullopt, "Yes", std::nullopt}, "page"), std::nullopt);
    EXPECT_EQ(completeAnswer({std::vector<std::string>{}, std::nullopt, std::nullopt}, "page"), std::nullopt);
    EXPECT_EQ(completeAnswer({std::vector<std::string>{}, "\n\n", std::nullopt}, "page"), std::nullopt);
    // Answer, excerpt and key share one limit: 65535 + 1 + 1 is one byte over 65536, and without
    // the excerpt it fits exactly.
    EXPECT_EQ(completeAnswer({std::vector<std::string>{"b"}, std::string(65535, 'a'), "k"}, "page"), std::nullopt);
    EXPECT_TRUE(completeAnswer({std::vector<std::string>{}, std::string(65535, 'a'), "k"}, "page").has_value());

    auto plain = completeAnswer(plainDraft("  A plain reply.\n"), "page");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->text, "A plain reply.");
    EXPECT_TRUE(plain->quotes.empty());
    EXPECT_EQ(plain->keyAnswer, std::nullopt);
    EXPECT_EQ(plain->historyText(), "A plain reply.");

    // The answer uses up the whole budget of 65536, so the key and quotes are cut to empty strings
    // but keep their places. A key that was never given stays absent, as the empty draft below
    // shows.
    Answer full = partialAnswer({std::vector<std::string>{"one", "two"}, std::string(65536, 'a'), "key"});
    EXPECT_EQ(full.keyAnswer, "");
    EXPECT_EQ(full.quotes, (std::vector<Quote>{{"", QuoteState::unverified}, {"", QuoteState::unverified}}));
    Answer empty = partialAnswer({});
    EXPECT_EQ(empty, (Answer{"", std::nullopt, {}, false}));
}

TEST(AskOnPageAnswers, ListsLinesAndEmphasis) {
    // Bullets and white space are removed before comparing, blanks are dropped, and repeats are
    // found without letter case, with the first spelling kept.
    EXPECT_EQ(listed({"\u2022 Alpha", "alpha", "", "  Beta\n", "\u2022\t", "BETA"}), "\u2022 Alpha\n\u2022 Beta");
    EXPECT_EQ(listed({}), "");
    // An empty line becomes a single space, so a list of lines never holds an empty string, and a
    // final line feed adds one more line.
    EXPECT_EQ(lines("a\n\nb"), (std::vector<std::string>{"a", " ", "b"}));
    EXPECT_EQ(lines(""), (std::vector<std::string>{" "}));
    EXPECT_EQ(lines("a\n"), (std::vector<std::string>{"a", " "}));

    Answer answer{"\U0001F5FC Paris is the capital", "paris", {}, true};
    EXPECT_EQ(answer.emphasisRange(), std::nullopt);
    answer.keyAnswer = "Paris";
    // The range is a start and a length: two units for the emoji and one for the space put "Paris"
    // at 3, five units long. The search is case-sensitive, so "paris" finds nothing.
    EXPECT_EQ(answer.emphasisRange(), (UTF16Range{3, 5}));  // the emoji counts two units
    answer.keyAnswer = "";
    EXPECT_EQ(answer.emphasisRange(), std::nullopt);
}

TEST(AskOnPageAnswers, CannedDraftsStandInForTheModel) {
    std::string page;
    for (int i = 1; i <= 40; ++i) page += "Sentence number " + std::to_string(i) + " is long enough. ";
    Draft summary = fixtureDraft("Please summarize this", page, 0);
    auto summaryLines = lines(*summary.answer);
    // The heading and 28 sentences make 29 lines, so the list stops before the page's 40 sentences
    // run out.
    ASSERT_EQ(summaryLines.size(), 29u);
    EXPECT_EQ(summaryLines[0], "Here are the key points of the page:");
    EXPECT_EQ(summaryLines[28], "\u2022 Sentence number 28 is long enough.");
    // A sentence this short is not used, which leaves only the heading and its line feed.
    EXPECT_EQ(fixtureDraft("summarize", "Too short.", 0).answer, "Here are the key points of the page:\n");

    Draft madeUp = fixtureDraft("What does it say about cheese, make up a quote", page, 0);
    EXPECT_EQ(madeUp, (Draft{std::vector<std::string>{std::string(fixtureMadeUpQuote)}, "A guess.", "guess"}));
    // The invented quote is missing from the page, so it exercises the path where checking fails.
    EXPECT_EQ(completeAnswer(madeUp, page)->quotes[0].state, QuoteState::notFound);

    Draft echo = fixtureDraft("Please repeat the page", page, 0);
    EXPECT_TRUE(echo.answer->starts_with("<url>"));
    EXPECT_TRUE(echo.answer->ends_with("\n" + page.substr(0, 200)));
    // With 1 in place of 0 as the last argument, the same question gets an ordinary draft instead
    // of an echo.
    Draft again = fixtureDraft("Please repeat the page", page, 1);
    EXPECT_EQ(again.excerpts, (std::vector<std::string>{"Sentence number 1 is long enough."}));

    const std::string notes = "Short one.\nNothing relevant is here.\nThe training of 17 runners went well.";
    Draft chosen = fixtureDraft("Any rain?", notes, 0);  // "rain" is found inside "training"
    EXPECT_EQ(chosen.excerpts, (std::vector<std::string>{"The training of 17 runners went well."}));
    EXPECT_EQ(chosen.answer, "The training of 17 runners went well.");
    // The key is the first four words of the chosen sentence.
    EXPECT_EQ(chosen.keyAnswer, "The training of 17");
    // No sentence contains a word of this question, so the first one that is long enough is used.
    // The ten-character "Short one." is passed over.
    EXPECT_EQ(fixtureDraft("Why was it?", notes, 0).answer, "Nothing relevant is here.");
    Draft nothing = fixtureDraft("Why?", "tiny", 0);
    // With no usable sentence the draft has an empty excerpt list, not a missing one, so it can
    // still become a complete answer.
    EXPECT_EQ(nothing, (Draft{std::vector<std::string>{}, "I think it is not on the page, so this is just a guess.", std::nullopt}));
}
