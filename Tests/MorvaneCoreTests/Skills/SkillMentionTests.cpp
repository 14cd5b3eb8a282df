#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/UTF16.h"
#include "MorvaneCore/Skills/SkillMention.h"

namespace morvane {
namespace {

const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units, one code point, four bytes

TEST(UTF16Offsets, CountSurrogatePairsTwiceAndRoundDownInsideThem) {
    const std::string text = "a" + emoji + "\xC3\xA9" + "b";  // a, emoji, é, b
    EXPECT_EQ(UTF16::length(text), 5u);
    struct Case { std::size_t units, byte, codePoints; };
    for (const auto& c : std::vector<Case>{{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 5, 2}, {4, 7, 3}, {5, 8, 4}, {9, 8, 4}}) {
        EXPECT_EQ(UTF16::byteIndex(text, c.units), c.byte) << c.units;
        EXPECT_EQ(UTF16::toCodePoints(text, c.units), c.codePoints) << c.units;
    }
    for (const auto& [codePoints, units] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {7, 5}})
        EXPECT_EQ(UTF16::fromCodePoints(text, codePoints), units) << codePoints;
    EXPECT_EQ(UTF16::offset(text, 5), 3u);
    EXPECT_EQ(UTF16::offset(text, 3), 1u);  // inside the emoji
}

TEST(SkillMentionActive, FindsADollarAtTheStartOrAfterWhiteSpaceOnly) {
    struct Case { std::string text; std::size_t cursor; std::optional<SkillMention::Active> expected; };
    for (const auto& c : std::vector<Case>{
             {"$", 1, SkillMention::Active{0, ""}},
             {"$wee", 4, SkillMention::Active{0, "wee"}},
             {"hi $we-2", 8, SkillMention::Active{3, "we-2"}},
             {"hi\n$a", 5, SkillMention::Active{3, "a"}},
             {"a$", 2, std::nullopt},
             {"$We", 3, std::nullopt},
             {"$a b", 4, std::nullopt},
             {"$ab", 2, SkillMention::Active{0, "a"}},
             {"x", 5, std::nullopt},
             // UTF-16 offsets: the emoji before the `$` counts two.
             {emoji + " $re", 6, SkillMention::Active{3, "re"}},
             // A `$` right after half of a surrogate pair passes without the white-space test.
             {emoji + "$re", 5, SkillMention::Active{2, "re"}},
             {"\xC3\xA9$re", 4, std::nullopt},
         }) {
        EXPECT_EQ(SkillMention::active(c.text, c.cursor), c.expected) << c.text << " @" << c.cursor;
    }
    // A no-break space counts as white space too.
    EXPECT_EQ(SkillMention::active("x\xC2\xA0$a", 4), (SkillMention::Active{2, "a"}));
}

TEST(SkillMentionSuggestions, PutsPrefixMatchesOfNameOrTitleBeforeOtherMatches) {
    const std::vector<SkillMention::Skill> skills{{"tidy-notes", "Tidy notes"}, {"weekly-report", "Weekly report"}, {"report-card", "Grades"}};
    EXPECT_EQ(SkillMention::suggestions("", skills), skills);
    auto names = [&](std::string_view query) {
        std::vector<std::string> out;
        for (const auto& s : SkillMention::suggestions(query, skills)) out.push_back(s.name);
        return out;
    };
    EXPECT_EQ(names("rep"), (std::vector<std::string>{"report-card", "weekly-report"}));
    EXPECT_EQ(names("WEEK"), (std::vector<std::string>{"weekly-report"}));
    EXPECT_EQ(names("grad"), (std::vector<std::string>{"report-card"}));
    EXPECT_TRUE(names("zzz").empty());
}

TEST(SkillMentionComplete, ReplacesTheMentionRunAndPutsTheCaretAfterTheSpace) {
    struct Case { std::string text; std::size_t dollar, cursor; std::string name, expected; std::size_t caret; };
    for (const auto& c : std::vector<Case>{
             {"$we", 0, 3, "weekly-report", "$weekly-report ", 15},
             // The rest of the name and one space after it are replaced: no double space.
             {"do $we now", 3, 5, "weekly-report", "do $weekly-report now", 18},
             {"$wexx  tail", 0, 3, "weekly", "$weekly  tail", 8},
             // An emoji before the `$`: the text around it stays whole.
             {emoji + " $we", 3, 6, "weekly", emoji + " $weekly ", 11},
         }) {
        auto done = SkillMention::complete(c.text, c.dollar, c.cursor, c.name);
        EXPECT_EQ(done.text, c.expected) << c.text;
        EXPECT_EQ(done.cursor, c.caret) << c.text;
    }
}

}  // namespace
}  // namespace morvane
