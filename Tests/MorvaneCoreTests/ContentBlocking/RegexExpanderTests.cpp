#include "MorvaneCore/ContentBlocking/RegexExpander.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using List = std::vector<std::string>;

TEST(RegexExpander, WritesTheRestrictedSyntaxOrRefuses) {
    struct Case { std::string expression; std::optional<List> expected; };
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
            EXPECT_EQ(got->size(), 25u);
        } else {
            EXPECT_EQ(got, c.expected) << c.expression;
        }
    }
}

TEST(RegexExpander, AnchorsOnlyAtTheEnds) {
    EXPECT_TRUE(RegexExpander::anchorsAtEnds("^a[^b$]\\^\\$c$"));
    EXPECT_FALSE(RegexExpander::anchorsAtEnds("a^"));
    EXPECT_FALSE(RegexExpander::anchorsAtEnds("$a"));
}

}  // namespace
}  // namespace morvane
