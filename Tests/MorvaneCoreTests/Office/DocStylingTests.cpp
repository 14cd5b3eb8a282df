/*
 * Checks how Markdown text is cut into styled ranges, how formatting commands edit it and how a
 * picked stretch gets its label. The longer tests are tables that pair an input with its whole
 * expected result, so a missing, extra or reordered range fails. Positions and lengths count
 * UTF-16 units throughout, which is why several cases place an emoji before the marks. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Office/MobileDocStyling.h"

namespace morvane {
namespace {

using K = DocStyle::Kind;

// Takes a ready-made style, for kinds that carry data such as a heading level or a link target;
// the overload below serves bare kinds.
DocStyledRange r(DocStyle style, std::int64_t at, std::int64_t length) { return {std::move(style), at, length}; }
DocStyledRange r(K kind, std::int64_t at, std::int64_t length) { return {DocStyle::of(kind), at, length}; }
using List = std::vector<DocStyledRange>;

TEST(DocStyling, BlockAndInlineRangesComeInDocumentOrder) {
    // Block ranges cover their marks, while inline ranges cover just the content between them. In
    // "> **a**" the quote spans 0 to 7, its mark takes 2 units, the stars sit at 2 and 5, and bold
    // is the single unit at 4. In "**a*" the first star pairs with the last, so the italic content
    // is "*a". An empty list means the text stays plain.
    const std::vector<std::pair<std::string, List>> cases = {
        {"# Title", {r(DocStyle::heading(1), 0, 7), r(K::mark, 0, 2)}},
        {"#Title", {}},
        {"####### x", {}},
        {"  ## Sub", {r(DocStyle::heading(2), 0, 8), r(K::mark, 2, 3)}},
        {"###", {r(DocStyle::heading(3), 0, 3), r(K::mark, 0, 3)}},
        {"a\r\nb", {}},
        {"---", {r(K::mark, 0, 3)}},
        {"* * *", {r(K::mark, 0, 5)}},
        {"--", {}},
        {"- x", {r(K::listItem, 0, 3), r(DocStyle::listMarker(false), 0, 1)}},
        {"1. First", {r(K::listItem, 0, 8), r(DocStyle::listMarker(true), 0, 2)}},
        {"1234567890. x", {}},
        {"1.First", {}},
        {"> **a**", {r(K::quote, 0, 7), r(K::mark, 0, 2), r(K::mark, 2, 2), r(K::bold, 4, 1), r(K::mark, 5, 2)}},
        {">> x", {r(K::quote, 0, 4), r(K::mark, 0, 3)}},
        {"**bold**", {r(K::mark, 0, 2), r(K::bold, 2, 4), r(K::mark, 6, 2)}},
        {"** bold**", {}},
        {"**bold **", {}},
        {"snake_case_name", {}},
        {"_a_", {r(K::mark, 0, 1), r(K::italic, 1, 1), r(K::mark, 2, 1)}},
        {"*a*b", {r(K::mark, 0, 1), r(K::italic, 1, 1), r(K::mark, 2, 1)}},
        {"_a_b", {}},
        {"**a*", {r(K::mark, 0, 1), r(K::italic, 1, 2), r(K::mark, 3, 1)}},
        {"`a*b*c`", {r(K::mark, 0, 1), r(K::code, 1, 5), r(K::mark, 6, 1)}},
        {"``a`b``", {r(K::mark, 0, 2), r(K::code, 2, 3), r(K::mark, 5, 2)}},
        {"`open", {}},
        {"\\*not\\*", {r(K::mark, 0, 1), r(K::mark, 5, 1)}},
        {"\\a", {}},
        {"[site](a b)", {}},
        {"[](x)", {}},
        {"[a [b]](u)", {r(K::mark, 0, 1), r(DocStyle::link("u"), 1, 5), r(K::mark, 6, 4)}},
        {"[a](u", {}},
        {"[a]()", {r(K::mark, 0, 1), r(DocStyle::link(""), 1, 1), r(K::mark, 2, 3)}},
        // An emoji is two units, so the bold after it starts at 3.
        {"😀 **b**", {r(K::mark, 3, 2), r(K::bold, 5, 1), r(K::mark, 6, 2)}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DocStyling::ranges(text), expected) << text;
}

TEST(DocStyling, FencesHoldEveryLineUntilALongEnoughCloser) {
    // A fence closes on the same character in a run at least as long as the opener. So "~~~" at 14
    // stays code inside backticks, and "~~~" at 33 is too short for the four-tilde opener at 28.
    // Each code line gets its own range without its newline, and "after" at 22 gets none.
    const std::string text = "```js x\n**x**\n~~~\n```\nafter\n~~~~\n~~~\n~~~~";
    const List expected = {
        r(K::codeBlock, 0, 7), r(K::mark, 0, 7), r(K::codeBlock, 8, 5), r(K::codeBlock, 14, 3), r(K::codeBlock, 18, 3),
        r(K::mark, 18, 3), r(K::codeBlock, 28, 4), r(K::mark, 28, 4), r(K::codeBlock, 33, 3), r(K::codeBlock, 37, 4),
        r(K::mark, 37, 4)};
    EXPECT_EQ(DocStyling::ranges(text), expected);
    // Unclosed: every following line is code.
    EXPECT_EQ(DocStyling::ranges("~~~\n# no"), (List{r(K::codeBlock, 0, 3), r(K::mark, 0, 3), r(K::codeBlock, 4, 4)}));
}

TEST(DocStyling, PlainLinesAndLabels) {
    EXPECT_EQ(DocStyling::plain("## A **b**"), "A b");
    EXPECT_EQ(DocStyling::plain("- item"), "- item");
    // Fence lines lose their text but keep their newlines, so the line count does not change.
    EXPECT_EQ(DocStyling::plain("```\ncode\n```"), "\ncode\n");
    // A given mark beyond the text hides nothing outside it.
    EXPECT_EQ(DocStyling::plain("ab", List{r(K::mark, 1, 10), r(K::mark, -3, 2)}), "a");

    // A DocRange holds a start and an exclusive end, unlike the start and length of a styled
    // range. Empty text still has one line, and a trailing newline adds an empty last one, here 5
    // to 5.
    EXPECT_EQ(DocStyling::lineRanges(""), (std::vector<DocRange>{{0, 0}}));
    EXPECT_EQ(DocStyling::lineRanges("a\nbc\n"), (std::vector<DocRange>{{0, 1}, {2, 4}, {5, 5}}));
    EXPECT_EQ(DocStyling::rangesOfLines({{-1, 2}, {2, 2}, {1, 9}}, "a\nbc\nd"), (std::vector<DocRange>{{0, 4}, {2, 6}}));

    // With true the label stops at the first clause break, here the colon; the list marker is
    // dropped either way.
    EXPECT_EQ(DocStyling::words("- Plan the launch: dates and owners", true), "Plan the launch");
    EXPECT_EQ(DocStyling::words("- Plan the launch: dates and owners", false), "Plan the launch: dates and owners");
    // Labels stop after seven words; the comma left hanging there is removed before the ellipsis
    // goes on.
    EXPECT_EQ(DocStyling::words("one two three four five six seven, eight nine", false), "one two three four five six seven…");
    EXPECT_EQ(DocStyling::words("Ship it — then rest", true), "Ship it");
}

TEST(DocStyling, UnitsRoundTripAndBrokenTextBecomesReplacementCharacters) {
    EXPECT_EQ(DocStyling::utf16("a😀é").size(), 4u);
    EXPECT_EQ(DocStyling::utf8(DocStyling::utf16("a😀é")), "a😀é");
    EXPECT_EQ(DocStyling::utf8(DocStyling::utf16("a\xff\xc3")), "a\uFFFD\uFFFD");
    // A cut-off sequence turns into one replacement character, but an encoded surrogate turns into
    // three, because its second byte is already invalid after 0xED.
    EXPECT_EQ(DocStyling::utf8(DocStyling::utf16("\xe2\x82!\xed\xa0\x80")), "\uFFFD!\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(DocStyling::utf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// The location and length give the selection before the command; the expected edit holds the new
// text and the selection after it.
struct FormatCase {
    DocFormat::Kind kind;
    std::string text;
    std::int64_t location, length;
    DocEdit expected;
};

TEST(DocFormat, EveryCommandToggles) {
    using K = DocFormat::Kind;
    // The selection follows the words: bolding "word" at 2 adds two stars before it, so it moves
    // to 4, and the reverse case brings it back. Spaces at the edges of a selection stay outside
    // the marks. With nothing selected, the caret lands between the marks, where a second press
    // removes them. Headings of another level become level 2, and a new link selects its address,
    // ready to be typed over. The selection -5, 99 is clamped to the text.
    const std::vector<FormatCase> cases = {
        {K::bold, "a word b", 2, 4, {"a **word** b", 4, 4}},
        {K::bold, "a **word** b", 4, 4, {"a word b", 2, 4}},
        {K::bold, "**word**", 0, 8, {"word", 0, 4}},
        {K::bold, "a  word  b", 2, 6, {"a  **word**  b", 5, 4}},
        {K::bold, "__word__", 0, 8, {"word", 0, 4}},
        {K::italic, "*word*", 0, 6, {"word", 0, 4}},
        {K::italic, "**word**", 0, 8, {"_**word**_", 1, 8}},
        {K::italic, "**word**", 2, 4, {"**_word_**", 3, 4}},
        {K::italic, "*word*", 1, 4, {"word", 0, 4}},
        {K::bold, "ab", 1, 0, {"a****b", 3, 0}},
        {K::bold, "a****b", 3, 0, {"ab", 1, 0}},
        {K::heading, "Title", 0, 0, {"## Title", 8, 0}},
        {K::heading, "# Title", 0, 0, {"## Title", 8, 0}},
        {K::heading, "### Title", 0, 0, {"## Title", 8, 0}},
        {K::heading, "## Title", 0, 0, {"Title", 5, 0}},
        {K::heading, "", 0, 0, {"## ", 3, 0}},
        {K::heading, "x\n", 0, 0, {"## x\n", 4, 0}},
        {K::list, "a\n\nb", 0, 4, {"- a\n\n- b", 0, 8}},
        {K::list, "- a\n\n- b", 0, 8, {"a\n\nb", 0, 4}},
        {K::list, "1. a\nb", 0, 6, {"- a\n- b", 0, 7}},
        {K::link, "site", 0, 4, {"[site](https://)", 7, 8}},
        {K::link, "[site](page)", 0, 12, {"site", 0, 4}},
        {K::link, "[a [b]](u)", 0, 10, {"[[a [b]](u)](https://)", 13, 8}},
        {K::link, "", 0, 0, {"[](https://)", 3, 8}},
        {K::bold, "word", -5, 99, {"**word**", 2, 4}},
        // Units are UTF-16: the emoji before the word counts two.
        {K::bold, "😀 hi", 3, 2, {"😀 **hi**", 5, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocFormat{c.kind}.apply(c.text, c.location, c.length), c.expected) << DocFormat{c.kind}.rawValue() << " on " << c.text;
    EXPECT_EQ(DocFormat::fromRawValue("link"), DocFormat{K::link});
    // Raw names are matched with case, so a stored "Link" is not recognised.
    EXPECT_EQ(DocFormat::fromRawValue("Link"), std::nullopt);
    EXPECT_EQ(DocFormat::allCases().size(), 5u);
}

}  // namespace
}  // namespace morvane

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {
namespace {

TEST(DocStyling, APickIsWidenedToLinesAndLabelledByItsWords) {
    // The second line starts at 8 and is 18 units long, so the text ends at 26 and "ship" begins
    // at 18.
    const std::string text = "# Intro\nThe plan: ship it.";
    auto whole = DocStyling::selection(text, 8, 18);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->label, "The plan");
    EXPECT_EQ(whole->excerpt, "The plan: ship it.");
    // The part keeps the picked start and length, even where the excerpt is widened to the full
    // line.
    EXPECT_EQ(whole->part, ArtifactSelection::Part(ArtifactSelection::Text{8, 18}));
    auto ship = DocStyling::selection(text, 18, 4);
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->label, "ship");
    EXPECT_EQ(ship->excerpt, "The plan: ship it.");
    // The pick is "ntr", inside a word, yet the label gives the whole word.
    EXPECT_EQ(DocStyling::selection(text, 3, 3)->label, "Intro");
    EXPECT_EQ(DocStyling::selection(text, 3, 0), std::nullopt);
    // 20 plus 10 runs past the end at 26, so there is no selection; unlike DocFormat::apply,
    // nothing is clamped.
    EXPECT_EQ(DocStyling::selection(text, 20, 10), std::nullopt);
    // Units 2 and 3 are the two spaces of the middle line, and a pick without words gives nothing
    // to label.
    EXPECT_EQ(DocStyling::selection("a\n  \nb", 2, 2), std::nullopt);
}

}  // namespace
}  // namespace morvane
