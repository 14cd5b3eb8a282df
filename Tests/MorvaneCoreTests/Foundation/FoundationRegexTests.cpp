/*
 * Covers the regex wrapper from compiling a pattern to searching, capturing and replacing.
 * Compiling yields either a usable regex or an error text, so the tests unwrap that result before
 * they match. Positions are byte offsets into UTF-8 text, even though patterns work on whole
 * characters. A limit on matching steps turns runaway backtracking into an ordinary "no match",
 * and large inputs check that normal work does not hit it.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Regex.h"

using namespace morvane;

TEST(FoundationRegex, CompilesOrSaysWhy) {
    EXPECT_TRUE(Regex::compile("a(b|c)*"));
    auto bad = Regex::compile("a(b");
    ASSERT_FALSE(bad);
    // The message has to quote the pattern, so that whoever reads it can tell which one failed.
    EXPECT_NE(bad.error().find("a(b"), std::string::npos);
    EXPECT_FALSE(Regex::compile("[z-a]"));
}

TEST(FoundationRegex, MatchesWithOptions) {
    // The flag "contains" asks for a match anywhere, "whole" for one that covers the entire text.
    // With anchorsMatchLines, ^b$ finds the middle line of three but does not cover the text.
    struct Case {
        std::string pattern;
        RegexOptions options;
        std::string text;
        bool contains, whole;
    };
    for (const auto& c : std::vector<Case>{
             {"hello", {}, "say hello", true, false},
             {"HELLO", {.caseInsensitive = true}, "hello", true, true},
             {"a.b", {}, "a\nb", false, false},
             {"a.b", {.dotMatchesLineSeparators = true}, "a\nb", true, true},
             {"^b$", {}, "a\nb\nc", false, false},
             {"^b$", {.anchorsMatchLines = true}, "a\nb\nc", true, false},
             {"a.b", {.ignoreMetacharacters = true}, "axb", false, false},
             {"a.b", {.ignoreMetacharacters = true}, "a.b", true, true},
             {"a b # comment", {.allowCommentsAndWhitespace = true}, "ab", true, true},
             {"\\p{L}+", {}, "日本", true, true},
             {"\\bcafé\\b", {}, "un café noir", true, false},
         }) {
        auto regex = Regex::compile(c.pattern, c.options).value();
        EXPECT_EQ(regex.contains(c.text), c.contains) << c.pattern << " / " << c.text;
        EXPECT_EQ(regex.matches(c.text), c.whole) << c.pattern << " / " << c.text;
    }
}

TEST(FoundationRegex, GroupsAndByteRanges) {
    auto regex = Regex::compile("(?<key>\\w+)=(\\d+)?").value();
    // A named group is numbered along with the plain ones, so "key" is group 1 and the digits are
    // group 2.
    EXPECT_EQ(regex.groupCount(), 2u);
    EXPECT_EQ(regex.groupIndex("key"), 1u);
    EXPECT_EQ(regex.groupIndex("nope"), std::nullopt);
    std::string text = "é=1 b= c=33";
    auto all = regex.allMatches(text);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text(), "é=1");
    EXPECT_EQ(all[0].range(), (RegexRange{0, 4}));  // "é" is two bytes
    EXPECT_EQ(all[0].group(1), "é");
    EXPECT_EQ(all[1].group(2), std::nullopt);  // took no part
    EXPECT_EQ(all[2].group(2), "33");
    // Ranges are start and end, not start and length: "33" occupies bytes 10 and 11, and the end
    // is one past them.
    EXPECT_EQ(*all[2].ranges[2], (RegexRange{10, 12}));
    // A group number the pattern does not have gives the same empty result as a group that took no
    // part.
    EXPECT_EQ(all[2].group(9), std::nullopt);
    EXPECT_EQ(regex.numberOfMatches(text), 3u);
    // The search starts at byte 5, where "b" stands, because "é=1 " takes five bytes. An offset
    // past the end, as below, finds nothing.
    auto later = regex.firstMatch(text, 5);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->group(1), "b");
    EXPECT_FALSE(regex.firstMatch("nothing here!"));
    EXPECT_FALSE(regex.firstMatch(text, 100));
    // Empty matches advance instead of looping.
    EXPECT_EQ(Regex::compile("x*").value().numberOfMatches("ab"), 3u);
}

TEST(FoundationRegex, Replaces) {
    auto regex = Regex::compile("(\\w+)@(\\w+)").value();
    EXPECT_EQ(regex.replacingMatches("mail ann@home and bo@work", "$2:$1"), "mail home:ann and work:bo");
    // A backslash before the dollar sign makes it literal, so no group is inserted.
    EXPECT_EQ(regex.replacingMatches("a@b", "\\$1"), "$1");
    // A function can build each replacement from its match, and the text between matches is
    // carried over unchanged.
    EXPECT_EQ(regex.replacingMatches("ann@home, é@x", [](const RegexMatch& m) { return "<" + m.group(1).value() + ">"; }),
              "<ann>, <é>");
    EXPECT_EQ(regex.replacingMatches("no match", "x"), "no match");
}

TEST(FoundationRegex, BacktrackingWithoutEndFindsNothing) {
    // Each of these backtracks exponentially on its text; the step budget stops it as no match.
    struct Case { std::string pattern, text; };
    // A run of n letters can be split among the repeats of (a+)+ in 2^(n-1) ways, about 5.5e11 for
    // 40. None of these texts has a real match, so giving up yields the same answer as a full
    // search.
    for (const auto& c : std::vector<Case>{
             {"(a+)+$", std::string(40, 'a') + "!"},
             {"^(a|a)*b", std::string(60, 'a')},
             {"(x+x+)+y", std::string(5000, 'x')},
         }) {
        auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex);
        EXPECT_FALSE(regex->contains(c.text)) << c.pattern;
        EXPECT_FALSE(regex->matches(c.text)) << c.pattern;
        EXPECT_FALSE(regex->firstMatch(c.text)) << c.pattern;
        // A search that gives up must leave the text whole, not cut off or partly replaced.
        EXPECT_EQ(regex->replacingMatches(c.text, "z"), c.text) << c.pattern;
    }
    // Linear work over a long text stays well inside the budget, every match found.
    const std::string words = [] {
        std::string out;
        for (int i = 0; i < 100000; ++i) out += "word" + std::to_string(i % 10) + " ";
        return out;
    }();
    auto word = Regex::compile("\\b(\\w+?)(\\d)\\s+");
    ASSERT_TRUE(word);
    EXPECT_EQ(word->numberOfMatches(words), 100000u);
    // Each match takes in the blank after the word, so "word3 " shrinks to "3" and the result has
    // one byte per word.
    EXPECT_EQ(word->replacingMatches(words, "$2").size(), 100000u);
    auto lazy = Regex::compile("<b>(.*?)</b>", RegexOptions{.dotMatchesLineSeparators = true});
    ASSERT_TRUE(lazy);
    std::string tags;
    // The newline in each body needs the dot option, and the lazy group must stop at the nearest
    // closing tag; a greedy one would join everything into a single match.
    for (int i = 0; i < 20000; ++i) tags += "<b>" + std::to_string(i) + "\n</b>";
    EXPECT_EQ(lazy->allMatches(tags).size(), 20000u);
}
