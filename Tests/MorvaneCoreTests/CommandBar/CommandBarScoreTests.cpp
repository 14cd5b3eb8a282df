/*
 * Pins how typed text is scored against a title, address and host. A Key holds the prepared forms
 * of a page and a Query those of the typed text, and both are built before any scoring. Plain
 * ASCII can be compared by bytes, other text by characters, and expectScore demands the same score
 * from the general entry and the text path. The last tests look at the prepared forms and the
 * fuzzy measure directly.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarScore.h"

using namespace morvane;
using namespace morvane::CommandBarScore;

namespace {

struct Case {
    const char* query;
    const char* title;
    const char* url;
    const char* host;
    double score;
};

// Both paths must agree wherever both apply.
void expectScore(const Case& c) {
    const Key key(c.title, c.url, c.host);
    const Query query(c.query);
    EXPECT_NEAR(score(query, key), c.score, 0.005) << "'" << c.query << "' in '" << c.title << "'";
    EXPECT_NEAR(unicodeScore(query, key), c.score, 0.005) << "text path: '" << c.query << "' in '" << c.title << "'";
}

TEST(CommandBarScore, SingleTermTiersAndHostFloors) {
    const Case cases[] = {
        {"", "anything", "https://a.example/", "a.example", 100},
        {"git", "github home", "", "", 100},
        {"foo", "my foo-bar", "", "", 85},
        {"foo-b", "my foo-bar", "", "", 65},
        {"oo", "my foo-bar", "", "", 65},
        {"abc", "xaxbc", "", "", 25 + 25.0 / 3},
        {"abd", "abcd", "", "", 25 + 25 * 2.0 / 3},
        {"ab", "xaxb", "", "", 0},
        {"Git", "github", "", "", 0},
        {"abc ", "abc", "", "", 0},
        {"exam", "Home", "https://www.example.com/x", "www.example.com", 95},
        {"www.ex", "Home", "https://www.example.com/x", "www.example.com", 95},
        {"ample", "Home", "https://www.example.com/x", "www.example.com", 70},
        {"/x", "Home", "https://www.example.com/x", "www.example.com", 55},
        {"home", "home", "https://home.example/", "home.example", 100},
        {"ho", "a ho", "https://x.example/ho", "x.example", 85},
    };
    for (const auto& c : cases) expectScore(c);
}

TEST(CommandBarScore, MultiTermCountsMatchedPieces) {
    // Both words in order give 95, and in another order or split between title and host 75. With a
    // word missing the score follows the share found: 15 for one of two, 10 for one of three.
    const Case cases[] = {
        {"foo bar", "foo bar baz", "", "", 95},
        {"bar foo", "foo bar baz", "", "", 75},
        {"foo zzz", "foo", "", "", 15},
        {"foo zzz qqq", "a foo", "", "", 10},
        {"foo example", "foo", "https://example.com/", "example.com", 75},
        {"zzz qqq", "foo", "", "", 0},
        // One piece left after cutting: a single term.
        {"foo  ", "foo", "", "", 0},
    };
    for (const auto& c : cases) expectScore(c);
}

TEST(CommandBarScore, TextPathComparesCharactersUnderCanonicalEquivalence) {
    // The same word in two byte forms, one code point for the accented letter or a letter plus a
    // combining accent, so comparing bytes would miss the match.
    const std::string composed = "caf\u00E9";
    const std::string decomposed = "cafe\u0301";
    const Case cases[] = {
        {composed.c_str(), (decomposed + " menu").c_str(), "", "", 100},
        {decomposed.c_str(), (composed + " menu").c_str(), "", "", 100},
        {composed.c_str(), ("le " + decomposed).c_str(), "", "", 85},
        {"caf", ("le " + decomposed).c_str(), "", "", 85},
        {"m\u00FCll", "Herr M\u00FCller m\u00FCller", "", "", 85},
        {"\u00FCller", "M\u00FCller", "", "", 65},
        {"stra\u00DFe", "Hauptstra\u00DFe", "https://stra\u00DFe.example/", "stra\u00DFe.example", 95},
        {"\u00E9t\u00E9 caf\u00E9", "un \u00E9t\u00E9 au cafe\u0301", "", "", 75},
    };
    for (const auto& c : cases) expectScore(c);
    // "e" is no prefix of e with its accent, nor found inside it.
    EXPECT_EQ(score("cafe", Key(decomposed, "", "")), 0);
    EXPECT_EQ(score("e", Key(decomposed, "", "")), 0);
}

TEST(CommandBarScore, KeysAndQueriesPrepareTheirForms) {
    const Key plain("Hello, big-world 2", "https://www.x.example/", "www.x.example");
    EXPECT_TRUE(plain.ascii);
    EXPECT_EQ(plain.bareHost, "x.example");
    // Byte offsets of the words; the hyphen starts a new one, so "world" is at 11.
    EXPECT_EQ(plain.wordStarts, (std::vector<std::size_t>{0, 7, 11, 17}));
    const Key accented("cafe\u0301-bar", "https://wwwx.example/", "wwwx.example");
    EXPECT_FALSE(accented.ascii);
    EXPECT_EQ(accented.titleBytes, "caf\u00E9-bar");
    // Without a dot after it, "www" is part of the name and stays.
    EXPECT_EQ(accented.bareHost, "wwwx.example");
    EXPECT_TRUE(accented.wordStarts.empty());
    ASSERT_EQ(accented.words.size(), 2u);
    // A tab character is enough to rule out the byte path, so the flag is narrower than seven-bit
    // text.
    EXPECT_FALSE(Key("tab\there", "", "").ascii);

    const Query q("  a  b\u00E9 ");
    EXPECT_FALSE(q.ascii);
    ASSERT_EQ(q.tokens.size(), 2u);
    EXPECT_TRUE(q.tokens[0].ascii);
    EXPECT_FALSE(q.tokens[1].ascii);
}

TEST(CommandBarScore, FuzzyCountsEachSkipOnce) {
    // Under three characters there is no fuzzy match, even for equal text.
    EXPECT_EQ(fuzzy("ab", "ab"), std::nullopt);
    EXPECT_EQ(fuzzy("abc", "abc"), 1.0);
    // The three skipped letters form one gap, which costs one third.
    EXPECT_EQ(fuzzy("abc", "xxxabc"), 1.0 - 1.0 / 3);
    EXPECT_EQ(fuzzy("abc", "ab"), std::nullopt);
    // Four gaps for four letters give 0.0, which is still a match and not nullopt.
    EXPECT_EQ(fuzzy("abcd", "xaybycxd"), 0.0);
    EXPECT_EQ(fuzzyText("\u00E9t\u00E9", "e\u0301xt\u00E9"), 1.0 - 1.0 / 3);
    EXPECT_EQ(fuzzyText("ab", "ab"), std::nullopt);
}

}  // namespace
