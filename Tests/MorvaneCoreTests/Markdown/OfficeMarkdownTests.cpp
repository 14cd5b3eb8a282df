/*
 * Checks MarkdownBlock in two table-driven tests: how parse splits text into blocks, and which
 * bold text lastBoldHeading picks. Small helpers build the expected blocks, so a row compares the
 * whole parsed vector, kinds, order and contents together. A failing row prints its source text,
 * which identifies it because the loops carry no case names.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Markdown/MarkdownBlock.h"

using namespace morvane;
using B = MarkdownBlock;

namespace {
B heading(int level, std::string text) { return {B::Heading{level, std::move(text)}}; }
B paragraph(std::string text) { return {B::Paragraph{std::move(text)}}; }
// Bullet lists are expected with start 0. An ordered list carries the number of its first item,
// and later numbers are dropped, so "1. a", "2. b", "7. c" is one list starting at 1.
B list(std::vector<std::string> items, bool ordered = false, long long start = 0) { return {B::List{std::move(items), ordered, start}}; }
B code(std::string language, std::string text) { return {B::Code{std::move(language), std::move(text)}}; }
B quote(std::string text) { return {B::Quote{std::move(text)}}; }
B table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows) { return {B::Table{std::move(header), std::move(rows)}}; }
B rule() { return {B::Rule{}}; }
}  // namespace

// A near miss must stay readable text: seven hashes, a hash without a space, or a number too large
// for long long all come back as paragraphs. Inside a list, a line indented by two spaces joins
// the item above with a space and an indented bullet becomes a sibling, while a one-space indent
// ends the list. A blank line also splits a list in two. A fence left open runs to the end of the
// text.
TEST(MarkdownBlock, SplitsTextIntoBlocks) {
    struct Case { std::string text; std::vector<B> blocks; };
    for (const auto& c : std::vector<Case>{
             {"", {}},
             {"  \n\n", {}},
             {"# Title", {heading(1, "Title")}},
             {"  ###   Deep  ", {heading(3, "Deep")}},
             {"####### seven", {paragraph("####### seven")}},
             {"#hashtag", {paragraph("#hashtag")}},
             {"#", {paragraph("#")}},
             {"---", {rule()}},
             {"***\n___", {rule(), rule()}},
             {"----", {paragraph("----")}},
             {"- - -", {list({"- -"})}},
             {"1. a\n2. b\n7. c", {list({"a", "b", "c"}, true, 1)}},
             {"3) x", {list({"x"}, true, 3)}},
             {"1.5 apples", {paragraph("1.5 apples")}},
             {"Dr. Who", {paragraph("Dr. Who")}},
             {"- a\n1. b", {list({"a"}), list({"b"}, true, 1)}},
             {"* a\n  more\n   - b\n+ c", {list({"a more", "b", "c"})}},
             {"- a\n more", {list({"a"}), paragraph("more")}},
             {"\u2022 dot", {list({"dot"})}},
             {"- a\n\n- b", {list({"a"}), list({"b"})}},
             {"```swift\nlet x = 1\n  indented\n```\nafter", {code("swift", "let x = 1\n  indented"), paragraph("after")}},
             {"```py\nopen\n```js\nnext", {code("py", "open"), paragraph("next")}},
             {"~~~\nrest\nof text", {code("", "rest\nof text")}},
             {"```\n", {code("", "")}},
             {"> one\n>\n> two\nplain", {quote("one\n\ntwo"), paragraph("plain")}},
             {"a | b\nno divider", {paragraph("a | b\nno divider")}},
             {"| a | b |\n|:--|--:|\n| 1 | 2 |\n|3|\nend", {table({"a", "b"}, {{"1", "2"}, {"3"}}), paragraph("end")}},
             {"|\n---|", {table({""}, {})}},
             {"line one\n  keeps indent\nline three\n\nnext", {paragraph("line one\n  keeps indent\nline three"), paragraph("next")}},
             {"para\n# Head\nmore", {paragraph("para"), heading(1, "Head"), paragraph("more")}},
             {"a\r\nb\rc", {paragraph("a\nb\rc")}},
             {"99999999999999999999. big", {paragraph("99999999999999999999. big")}},
             {"-5. minus", {list({"minus"}, true, -5)}},
             {"+5. plus", {list({"plus"}, true, 5)}},
             {"+-5. both", {paragraph("+-5. both")}},
         }) {
        EXPECT_EQ(MarkdownBlock::parse(c.text), c.blocks) << c.text;
    }
}

// An unusable last candidate falls back to the one before it rather than to nothing. Bold text is
// unusable when it is empty, spans two lines or exceeds 80 characters, hence the pair of rows at
// 81 and 80. A # heading does not count as bold.
TEST(MarkdownBlock, FindsTheLastBoldHeading) {
    struct Case { std::string text; std::optional<std::string> title; };
    for (const auto& c : std::vector<Case>{
             {"**Plan** then **Result**", "Result"},
             {"**Plan** and a stray **", "Plan"},
             {"**Plan** **" + std::string(81, 'x') + "**", "Plan"},
             {"**Plan** **" + std::string(80, 'x') + "**", std::string(80, 'x')},
             {"**Plan** ****", "Plan"},
             {"**Plan** **two\nlines**", "Plan"},
             {"** spaced **", "spaced"},
             {"# Heading only", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(MarkdownBlock::lastBoldHeading(c.text), c.title) << c.text;
    }
}
