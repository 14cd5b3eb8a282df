/*
 * Checks the rewriting of regular expressions from filter lists into a smaller syntax without
 * alternation or counted repetition. expand returns one or more plain expressions that together
 * stand for the original, or nothing if it cannot be written that way or would grow too large. The
 * limits on nesting and output matter because a list is outside input and a short expression can
 * multiply. FilterList is used to show that a refusal costs that one rule and leaves the others
 * working.
 */
#include "MorvaneCore/ContentBlocking/RegexExpander.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/FilterList.h"

namespace morvane {
namespace {

using List = std::vector<std::string>;

TEST(RegexExpander, WritesTheRestrictedSyntaxOrRefuses) {
    // No value means refusal. An empty list is a marker used by this test alone: it says that the
    // expression expands and that the size is checked instead.
    struct Case { std::string expression; std::optional<List> expected; };
    // An open count is written as its minimum followed by a starred copy, and 40 is the largest
    // minimum taken. An exact count already stops at 20. A range such as \d{2,4} becomes two
    // required digits and two optional ones.
    const std::string forty(40, 'a');
    for (const auto& c : std::vector<Case>{
             {"ads?/banner", List{"ads?/banner"}},
             {"(foo|bar)\\.js", List{"foo\\.js", "bar\\.js"}},
             {"x(a|b)?y", List{"xy", "xay", "xby"}},
             {"(a|b)*", std::nullopt},
             {"(a|b)+", std::nullopt},
             {"\\d{2,4}", List{"[0-9][0-9][0-9]?[0-9]?"}},
             {"a{20}", List{std::string(20, 'a')}},
             {"a{21}", std::nullopt},
             {"a{40,}", List{forty + "a*"}},
             {"a{41,}", std::nullopt},
             {"(?:ab){2}", List{"(ab)(ab)"}},
             {"(?=ab)", std::nullopt},
             {"(a|b|c|d|e)(a|b|c|d|e)", List{}},  // 25, checked by size below
             {"(a|b|c|d|e)(a|b|c|d|e)(a|b|c|d|e)", std::nullopt},
             {"a|", std::nullopt},
             {"a)", std::nullopt},
             {"(a", std::nullopt},
             {"foo^bar", std::nullopt},
             {"a$b", std::nullopt},
             {"^foo$", List{"^foo$"}},
             {"[a-z]", List{"[a-z]"}},
             {"[^/]", List{"[^/]"}},
             {"[\\s]", std::nullopt},
             {"[]a]", List{"[]a]"}},
             {"[\\d\\/]x", List{"[0-9/]x"}},
             {"(a|a)", List{"a"}},
             {"a{-1}", std::nullopt},
             {"a{1,99999999999999999999}", std::nullopt},
             {"a{3,2}", std::nullopt},
             {"a{1,2,3}", std::nullopt},
             {"a{2}?", List{"aa"}},
             {"\\w\\/\\.", List{"[a-zA-Z0-9_]/\\."}},
             {"\\bx", std::nullopt},
             {"(a)\\1", std::nullopt},
             {"b\xC3\xA4r", std::nullopt},
             {"a b", std::nullopt},
             {"", std::nullopt},
         }) {
        auto got = RegexExpander::expand(c.expression);
        if (c.expected && c.expected->empty()) {
            ASSERT_TRUE(got) << c.expression;
            // Alternatives multiply: two groups of five make 5 × 5 = 25, while a third group would
            // make 125 and is refused.
            EXPECT_EQ(got->size(), 25u);
        } else {
            EXPECT_EQ(got, c.expected) << c.expression;
        }
    }
}

TEST(RegexExpander, RefusesWhatWouldCostTheStackOrTheMemory) {
    auto nested = [](int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
    // The limit itself is still allowed, and groups that hold a single alternative lose their
    // parentheses.
    EXPECT_EQ(RegexExpander::expand(nested(RegexExpander::maxDepth)), List{"a"});
    EXPECT_EQ(RegexExpander::expand(nested(RegexExpander::maxDepth + 1)), std::nullopt);
    // At this depth the refusal has to come before the recursion goes deep, or the stack would run
    // out.
    EXPECT_EQ(RegexExpander::expand(nested(40000)), std::nullopt);
    // Each level of counted repetition writes its group forty times over.
    EXPECT_TRUE(RegexExpander::expand("((a){0,40}){0,10}"));
    // Written out, this would hold 40^5, over a hundred million, copies, so the size must be
    // checked while expanding and not afterwards.
    EXPECT_EQ(RegexExpander::expand("(((((a){0,40}){0,40}){0,40}){0,40}){0,40}"), std::nullopt);
    // Here 40 × 40 = 1600 copies are too many, where the 400 of the accepted case above were not.
    EXPECT_EQ(RegexExpander::expand("((a){0,40}){0,40}"), std::nullopt);
    // Concatenation is bounded the same way as repetition.
    const std::string group = "(" + std::string(500, 'b') + "){7}";
    // Seven copies of 500 letters come to about 3500 characters and fit; two such groups, about
    // 7000, do not.
    EXPECT_TRUE(RegexExpander::expand(group));
    EXPECT_EQ(RegexExpander::expand(group + group), std::nullopt);
}

TEST(RegexExpander, AListSkipsARefusedExpressionAndKeepsTheRest) {
    const std::string deep = "/" + std::string(40000, '(') + "a" + std::string(40000, ')') + "/";
    const FilterList list("||ads.example^\n" + deep + "\n/(((((a){0,40}){0,40}){0,40}){0,40}){0,40}/\n");
    // The deep expression and the multiplying one are both counted as skipped, so the user can be
    // told about them.
    EXPECT_EQ(list.skippedRules(), 2);
    EXPECT_EQ(list.appliedRules(), 1);
    EXPECT_TRUE(list.blocks("https://ads.example/x.js", "page.example", FilterList::RequestType::script));
    // Both refused expressions would match this address if they were applied, even in part.
    EXPECT_FALSE(list.blocks("https://ok.example/aaaa", "page.example", FilterList::RequestType::script));
}

TEST(RegexExpander, AnchorsOnlyAtTheEnds) {
    // Inside a character class or after a backslash, ^ and $ are not anchors, so just the first
    // and last characters count here.
    EXPECT_TRUE(RegexExpander::anchorsAtEnds("^a[^b$]\\^\\$c$"));
    EXPECT_FALSE(RegexExpander::anchorsAtEnds("a^"));
    EXPECT_FALSE(RegexExpander::anchorsAtEnds("$a"));
}

}  // namespace
}  // namespace morvane
