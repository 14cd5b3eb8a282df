/*
 * Checks the text side of page summaries: page text is normalised and clipped, placed in a prompt
 * if it is long enough, and the model's answer is cleaned and turned into text for sharing.
 * Lengths are measured after whitespace is collapsed, so padding does not make a page count as
 * longer. A stand-alone answer can also be built from the page's own sentences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/PageAI/MobileSummary.h"

using namespace morvane;
using namespace morvane::MobileSummary;

TEST(MobileSummary, ClippedNormalisesLinesAndCutsAfterASentence) {
    // Runs of spaces shrink to one, but a tab stays. CRLF, U+2028 and the vertical tab all end a
    // line, and blank lines disappear.
    EXPECT_EQ(clipped("  one   two\tthree  \r\n\r\n   \n\u2028four\u000Bfive", 100), "one two\tthree\nfour\nfive");
    EXPECT_EQ(clipped("exactly", 7), "exactly");
    EXPECT_EQ(clipped("", 10), "");

    std::string late = std::string(4000, 'a') + "." + std::string(3000, 'b');
    // The full stop at position 4,000 lies beyond half of 6,000, so the cut moves back to just
    // after it.
    EXPECT_EQ(clipped(late, 6000), std::string(4000, 'a') + ".");
    std::string early = std::string(3000, 'a') + "!" + std::string(4000, 'b');  // the mark is at position 3,000
    EXPECT_EQ(clipped(early, 6000), early.substr(0, 6000));
    EXPECT_EQ(clipped(std::string(7000, 'c'), 6000), std::string(6000, 'c'));
    EXPECT_EQ(clipped("ab? cdefgh", 5), "ab? c");  // position 2 is not beyond half of 5
    EXPECT_EQ(clipped("abc? defgh", 5), "abc?");
}

TEST(MobileSummary, PromptAndWhenASummaryIsOffered) {
    // The page text is collapsed, but the title and the language go in exactly as given, even when
    // padded or empty.
    EXPECT_EQ(prompt(" Title ", "Some   text", ""), "Answer in .\n\nWEB PAGE:\n<webpage>\nTitle:  Title \nSome text\n</webpage>");
    EXPECT_EQ(instructions.size(), 302u);
    // The trailing whitespace is not counted, so this is 199, one short of the minimum of 200.
    EXPECT_FALSE(canSummarize(std::string(199, 'x') + "      \n\n   "));
    EXPECT_TRUE(canSummarize(std::string(200, 'x')));
    EXPECT_FALSE(canSummarize(std::string(100, 'x') + "     " + std::string(98, 'x')));  // 199 after collapsing
}

TEST(MobileSummary, CleanedAndPlainText) {
    // A blank symbol becomes no symbol, and a section is enough without an overview. The reverse
    // holds below, where the overview remains after both incomplete sections are dropped.
    Answer onlySection{"  ", {{" Title ", " Body ", std::string(" ")}}};
    EXPECT_EQ(onlySection.cleaned(), (Answer{"", {{"Title", "Body", std::nullopt}}}));
    EXPECT_EQ((Answer{" Overview\n", {{"", "body", std::nullopt}, {"t", " ", std::nullopt}}}).cleaned(), (Answer{"Overview", {}}));
    EXPECT_EQ((Answer{"\n", {{"", "b", std::nullopt}}}).cleaned(), std::nullopt);
    Answer seven{"o", {}};
    for (int i = 0; i < 7; ++i) seven.sections.push_back({"T" + std::to_string(i), "B", std::string("star")});
    auto kept = seven.cleaned();
    ASSERT_TRUE(kept);
    // Sections past the fifth are cut from the end, so T5 and T6 go.
    EXPECT_EQ(kept->sections.size(), 5u);
    EXPECT_EQ(kept->sections[4].title, "T4");
    EXPECT_EQ(kept->sections[0].symbol, "star");

    Answer answer{"", {{"First", "One.", std::nullopt}, {"Second", "Two.", std::string("star")}}};
    EXPECT_EQ(answer.plainText(" ", std::nullopt), "First\nOne.\n\nSecond\nTwo.\n\nSummarized for you by Morvane");
    EXPECT_EQ(answer.plainText("", std::string()), answer.plainText("", std::nullopt));
    // The tracking parameter is removed from the shared link, while id stays because the page may
    // depend on it.
    EXPECT_EQ((Answer{"Over.", {}}).plainText(" Page ", std::string("https://example.com/a?utm_source=x&id=3")),
              "Page\n\nOver.\n\nSummarized for you by Morvane\nhttps://example.com/a?id=3");
}

TEST(MobileSummary, FakeAnswerFromThePagesSentences) {
    EXPECT_EQ(fakeAnswer("T", "Only one sentence here"), (Answer{"Only one sentence here.", {}}));
    EXPECT_EQ(fakeAnswer("T", " \n "), (Answer{"T", {}}));
    Answer six = fakeAnswer("T", "One. Two! Three?\nFour. Five. Six.");
    // The first sentence is the overview and the next three become points; Five and Six are left
    // out. Each sentence ends in a full stop, whatever mark it had.
    EXPECT_EQ(six, (Answer{"One.", {{"Point 1", "Two.", std::nullopt}, {"Point 2", "Three.", std::nullopt}, {"Point 3", "Four.", std::nullopt}}}));
}
