#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Links/LinkSummaryPrompt.h"

using namespace morvane;
using LinkSummaryContent::Extracted;
using LinkSummaryPrompt::Answer;
using Detail = LinkSummaryResult::Detail;

TEST(LinkSummaryPrompt, LaysOutTheMessageWithinItsBudget) {
    EXPECT_EQ(Text::graphemeCount(LinkSummaryPrompt::instructions), 183u);
    const Extracted page{"Title", "About", "Body text.", "ignored.png"};
    EXPECT_EQ(LinkSummaryPrompt::prompt("https://a.test/", page, "a b", "German"),
              "WEBPAGE INFO:\n<webpage>\nURL: https://a.test/\nTitle: Title\nDescription: About\nBody text.\n</webpage>\n"
              "User search query: 'a b'\nWrite responses (but not JSON keys) in German.");
    EXPECT_EQ(LinkSummaryPrompt::prompt("u", Extracted{}, std::string(), ""),
              "WEBPAGE INFO:\n<webpage>\nURL: u\n</webpage>\nWrite responses (but not JSON keys) in English.");

    std::string japanese;
    for (int i = 0; i < 100; ++i) japanese += "\u65E5";  // three bytes each
    const auto in = LinkSummaryPrompt::fitted("https://a.test/", Extracted{japanese, {}, std::string(10'000, 'b'), {}}, std::nullopt,
                                              "English", false);
    EXPECT_EQ(*in.content.title, japanese.substr(0, 159));
    EXPECT_EQ(in.prompt().size(), LinkSummaryPrompt::maximumPromptBytes);
    EXPECT_EQ(in.content.image, std::nullopt);
    const auto compact = LinkSummaryPrompt::fitted(std::string(300, 'u'), Extracted{{}, {}, std::string(10'000, 'b'), {}}, std::nullopt,
                                                   "English", true);
    EXPECT_EQ(compact.url.size(), 128u);
    EXPECT_EQ(compact.prompt().size(), 1'664u);

    EXPECT_EQ(LinkSummaryPrompt::clip("a\u00E9b", 5, 2), "a");
    EXPECT_EQ(LinkSummaryPrompt::clip("abc", -1, 9), "");
}

TEST(LinkSummaryPrompt, BudgetsTheContextAndNamesTheLanguage) {
    EXPECT_TRUE(LinkSummaryPrompt::fitsContext(2816, 4096));
    EXPECT_FALSE(LinkSummaryPrompt::fitsContext(2817, 4096));
    EXPECT_TRUE(LinkSummaryPrompt::fitsContext(0, 1280));
    EXPECT_FALSE(LinkSummaryPrompt::fitsContext(0, 1279));
    EXPECT_FALSE(LinkSummaryPrompt::fitsContext(-1, 4096));

    EXPECT_EQ(LinkSummaryPrompt::responseLanguage({"de-DE", "fr"}), "German");
    EXPECT_EQ(LinkSummaryPrompt::responseLanguage({"pt_BR"}), "Portuguese");
    EXPECT_EQ(LinkSummaryPrompt::responseLanguage({"zz"}), "English");
    EXPECT_EQ(LinkSummaryPrompt::responseLanguage({}), "English");
}

TEST(LinkSummaryPrompt, TurnsAnswersIntoCards) {
    const Detail a{"When:", " calendar\t", "**Today**"}, b{"Where", "mappin", "  Here  \n now"}, noIcon{"Who", "", "Me"};
    const Answer partial{false, std::nullopt, "\"**A quoted line.**\"", {noIcon}};
    auto card = LinkSummaryPrompt::result("https://www.Example.com/a", std::nullopt, partial, false);
    ASSERT_TRUE(card);
    EXPECT_EQ(*card, (LinkSummaryResult{"https://www.Example.com/a", "example.com", "example.com", "A quoted line.", {{"Who", "", "Me"}}}));
    EXPECT_EQ(LinkSummaryPrompt::result("https://a.test/", "T", partial, true), std::nullopt);

    card = LinkSummaryPrompt::result("https://a.test/", "  The   title ", Answer{false, {}, {}, {a, b, noIcon, {"::", "x", "y"}}}, true);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "The title");
    EXPECT_EQ(card->quickSummary, std::nullopt);
    EXPECT_EQ(card->details, (std::vector<Detail>{{"When", "calendar", "Today"}, {"Where", "mappin", "Here now"}}));

    const Answer six{false, {}, {}, {a, b, a, b, a, b}};
    EXPECT_EQ(LinkSummaryPrompt::result("https://a.test/", {}, six, true)->details.size(), 4u);
    EXPECT_EQ(LinkSummaryPrompt::result("https://a.test/", {}, Answer{true, {}, "x", {a, b}}, false), std::nullopt);
    EXPECT_EQ(LinkSummaryPrompt::result("https://a.test/", {}, Answer{false, {}, " ", {}}, false), std::nullopt);
}

TEST(LinkSummaryPrompt, FakesAnAnswerFromThePage) {
    const Answer answer = LinkSummaryPrompt::fakeAnswer(Extracted{"T", std::nullopt, "Short one. This is long enough! And a third one?\tFourth sentence here. Fifth sentence too.", {}});
    EXPECT_EQ(answer, (Answer{false, std::nullopt, "T",
                              {{"Point 1", "text.alignleft", "This is long enough"}, {"Point 2", "text.alignleft", "And a third one"},
                               {"Point 3", "text.alignleft", "Fourth sentence here"}}}));
    EXPECT_TRUE(LinkSummaryPrompt::fakeAnswer(Extracted{"T", std::nullopt, "Tiny. Also tiny.", {}}).blocked);
    EXPECT_FALSE(LinkSummaryPrompt::fakeAnswer(Extracted{{}, "D", "Tiny.", {}}).blocked);
}
