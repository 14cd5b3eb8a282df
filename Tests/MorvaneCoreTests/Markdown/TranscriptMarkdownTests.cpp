/*
 * Covers the inline side of Markdown and the status display of result rows. MarkdownInline::parse
 * turns text into styled runs, plain joins them back into text, and opensLink decides which
 * addresses may be opened; MorvaneStatusChip reads a verdict from one cell, and MorvaneResultRow
 * applies that to a row. Besides exact tables, two tests feed very long unmatched input, where the
 * text must come back unchanged as one run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Markdown/MarkdownInline.h"
#include "MorvaneCore/Markdown/MorvaneStatusChip.h"

namespace morvane {
namespace {

using InlineRun = MarkdownInline::Run;

InlineRun plainRun(std::string t) { return InlineRun{std::move(t)}; }
// Members not named here keep their defaults, so a run that picks up a stray style or link no
// longer equals the expected one.
InlineRun bold(std::string t) { return InlineRun{.text = std::move(t), .bold = true}; }
InlineRun italic(std::string t) { return InlineRun{.text = std::move(t), .italic = true}; }
InlineRun code(std::string t) { return InlineRun{.text = std::move(t), .code = true}; }

// Marks inside a code span stay literal, and an underscore within a word opens nothing, so
// snake_case_name is one run. Marks without a partner, or with spaces on both sides, remain in the
// text. The double backtick form lets a code span contain a single backtick and loses one space at
// either end.
TEST(TranscriptMarkdown, InlineStylesReadIntoRuns) {
    struct Case {
        std::string source;
        std::vector<InlineRun> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"plain", {plainRun("plain")}},
             {"a **b** c", {plainRun("a "), bold("b"), plainRun(" c")}},
             {"__b__ and _i_", {bold("b"), plainRun(" and "), italic("i")}},
             {"***both***", {InlineRun{.text = "both", .bold = true, .italic = true}}},
             {"**bold *and it***", {bold("bold "), InlineRun{.text = "and it", .bold = true, .italic = true}}},
             {"~~gone~~", {InlineRun{.text = "gone", .strike = true}}},
             {"use `a*b*c` here", {plainRun("use "), code("a*b*c"), plainRun(" here")}},
             {"`` a`b ``", {code("a`b")}},
             {"snake_case_name", {plainRun("snake_case_name")}},
             {"2 * 3 * 4", {plainRun("2 * 3 * 4")}},
             {"**open", {plainRun("**open")}},
             {"\\*not\\*", {plainRun("*not*")}},
             {"line one\nline two", {plainRun("line one\nline two")}},
             {"~5 min", {plainRun("~5 min")}},
         }) {
        EXPECT_EQ(MarkdownInline::parse(c.source), c.expected) << c.source;
    }
}

// A label with mixed styles becomes several runs that share one address, so "the " and "docs" both
// carry it. The address keeps its inner parentheses and drops the quoted title. A bare mail
// address in angle brackets gains the mailto: prefix in its link but not in its text.
TEST(TranscriptMarkdown, LinksKeepTheirAddressAndOnlyWebAndMailOpen) {
    auto runs = MarkdownInline::parse("see [the **docs**](https://example.com/a_(b) \"t\") or <mail@example.com>, <https://x.org>");
    // Stops the test here on a wrong count, since the lines below index up to runs[6].
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[1], (InlineRun{.text = "the ", .link = "https://example.com/a_(b)"}));
    EXPECT_EQ(runs[2], (InlineRun{.text = "docs", .bold = true, .link = "https://example.com/a_(b)"}));
    EXPECT_EQ(runs[4], (InlineRun{.text = "mail@example.com", .link = "mailto:mail@example.com"}));
    EXPECT_EQ(runs[6].link, "https://x.org");
    EXPECT_EQ(MarkdownInline::plain(runs), "see the docs or mail@example.com, https://x.org");
    EXPECT_EQ(MarkdownInline::parse("[broken](no end"), std::vector<InlineRun>{plainRun("[broken](no end")});

    for (std::string url : {"https://a.org", "HTTP://a.org", "mailto:x@y.z"}) EXPECT_TRUE(MarkdownInline::opensLink(url)) << url;
    // The scheme is matched whole, so httpx does not pass as http, and a path without a scheme is
    // refused too.
    for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "x-custom:run", "/usr/share/app.desktop", "ftp://a", "httpx://a"})
        EXPECT_FALSE(MarkdownInline::opensLink(url)) << url;
}

TEST(TranscriptMarkdown, UnmatchedMarksReadInLinearTime) {
    // The lone backtick at the front never finds a partner, and 20000 repeats of 16 characters
    // follow it, making 320001 characters of openers.
    std::string many = "`";
    for (int i = 0; i < 20000; ++i) many += "*a _b [d <e ~~f ";
    const auto runs = MarkdownInline::parse(many);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings.
    EXPECT_TRUE(MarkdownInline::plain(runs) == many);
    EXPECT_EQ(runs.size(), 1u);
}

// Each shape, a megabyte long, holds no link; a reader that searches again from every mark
// does not finish it.
TEST(TranscriptMarkdown, AMegabyteOfUnmatchedBracketsOrAnglesReadsAsWritten) {
    for (const std::string shape : {"[", "<", "[]", "[a](", "[a](b c ", "<a", "[<"}) {
        std::string text;
        while (text.size() < (1u << 20)) text += shape;
        // One closing bracket and one closing angle at the very end give the earlier openers
        // something to find, yet still complete no link.
        text += "]>";
        const auto runs = MarkdownInline::parse(text);
        EXPECT_EQ(runs.size(), 1u) << shape;
        EXPECT_TRUE(MarkdownInline::plain(runs) == text) << shape;
    }
}

// When several openers could use the same close, the outermost one that fits takes it: "[[a](u)"
// links the label "[a". In "[x] [a](u)" the first bracket closes with no parenthesis after it, so
// it stays text. A line break inside an address spoils that link, and a space inside angle
// brackets spoils that one, but a later opener can still succeed.
TEST(TranscriptMarkdown, BracketsThatShareOneCloseStillFindTheirLink) {
    auto link = [](std::string t, std::string url) { return InlineRun{.text = std::move(t), .link = std::move(url)}; };
    struct Case {
        std::string source;
        std::vector<InlineRun> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"[[a](u)", {link("[a", "u")}},
             {"[x [a](u)", {link("x [a", "u")}},
             {"[x] [a](u)", {plainRun("[x] "), link("a", "u")}},
             {"[x](u v [a](w)", {link("x", "u")}},
             {"[x](u v\n[a](w)", {plainRun("[x](u v\n"), link("a", "w")}},
             {"<a <b@c.d>", {plainRun("<a "), InlineRun{.text = "b@c.d", .link = "mailto:b@c.d"}}},
             {"<<https://x.org>", {plainRun("<"), link("https://x.org", "https://x.org")}},
             {"<a b:c>", {plainRun("<a b:c>")}},
         }) {
        EXPECT_EQ(MarkdownInline::parse(c.source), c.expected) << c.source;
    }
}

// A leading symbol sets the tone and the words after it become the label; a bare warning or cross
// gets a stock label, "Check" or "Failed". Without a symbol the whole trimmed cell must be a known
// word, in either letter case and keeping its spelling, so "okay" and "warning" give no chip. The
// warning sign works with or without its variation selector.
TEST(TranscriptMarkdown, StatusChipsFromVerdictCells) {
    using Tone = MorvaneStatusChip::Tone;
    struct Case {
        std::string cell;
        std::optional<MorvaneStatusChip> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"\u2705 Shipped", MorvaneStatusChip{"Shipped", Tone::ok}},
             {" \t\u2713\tfine ", MorvaneStatusChip{"fine", Tone::ok}},
             {"\u26A0\uFE0F", MorvaneStatusChip{"Check", Tone::warn}},
             {"\u26A0 late", MorvaneStatusChip{"late", Tone::warn}},
             {"\u274C", MorvaneStatusChip{"Failed", Tone::bad}},
             {"\u2718", MorvaneStatusChip{"Failed", Tone::bad}},
             {"FAILED", MorvaneStatusChip{"FAILED", Tone::bad}},
             {"ok", MorvaneStatusChip{"ok", Tone::ok}},
             {" Passed ", MorvaneStatusChip{"Passed", Tone::ok}},
             {"warning", std::nullopt},
             {"okay", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(MorvaneStatusChip::parse(c.cell), c.expected) << c.cell;
    }
}

// In these rows the verdict sits in the last cell. Warnings and failures highlight the row,
// whereas a success does not. A header whose cells are all blank, or that has no cells, is not
// shown.
TEST(TranscriptMarkdown, ResultRowsLiftWarningsAndFailures) {
    EXPECT_FALSE(MorvaneResultRow::of({"\u2705"}).chip);  // one cell is never a chip
    EXPECT_FALSE(MorvaneResultRow::of({"a", "\u2705"}).highlighted);
    EXPECT_TRUE(MorvaneResultRow::of({"a", "b", "\u26A0\uFE0F"}).highlighted);
    EXPECT_TRUE(MorvaneResultRow::of({"a", "fail"}).highlighted);
    EXPECT_FALSE(MorvaneResultRow::of({"a", "b"}).chip);
    EXPECT_FALSE(MorvaneResultRow::showsHeader({" ", "\t"}));
    EXPECT_FALSE(MorvaneResultRow::showsHeader({}));
    EXPECT_TRUE(MorvaneResultRow::showsHeader({"", "Name"}));
}

}  // namespace
}  // namespace morvane
