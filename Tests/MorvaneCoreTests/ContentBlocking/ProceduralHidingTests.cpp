/*
 * Checks hiding rules whose selectors go beyond the plain reader, such as :has-text( and :upward(,
 * and the table that finds them by host. A line passes through ProceduralHiding::parse with the
 * trust of its list, ProceduralTable::add stores what was taken, and selectors answers for a page
 * after removing exceptions and excluded sites. The plain reader and this one see the same lines,
 * so plainReaderTakes must agree with DesktopHidingRules::parse; otherwise a rule could be taken
 * twice or by neither. The last tests use real block lists when those are present.
 */
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "Tests/Support/BlockListAssets.h"

namespace morvane {
namespace {

using Rule = ProceduralHiding::Rule;

TEST(ProceduralHiding, LinesTakenOrRefused) {
    // One line has two expected results because trust belongs to the list it came from, not to the
    // line. An empty optional means the line is refused.
    struct Case {
        std::string line;
        std::optional<Rule> untrusted, trusted;
    };
    const Rule hasText{{"example.com"}, {}, "div:has-text(Sponsored)", false};
    // Expected in the trusted column alone: a style rule sets CSS of the list's choosing instead
    // of just hiding an element.
    const Rule style{{"example.com"}, {}, "div:style(display: none !important)", false};
    // The fields are the sites, the excluded sites, the selector and whether the rule is an
    // exception.
    const Rule upward{{"example.com"}, {"shop.example.com"}, "div:upward(2)", false};
    // A parenthesis in quotes or after a backslash does not count towards the balance, so this
    // selector and the next are complete. A bare extra one on either side, or a quote left open,
    // refuses the line.
    const Rule quoted{{"example.com"}, {}, "div:has-text(\"(\")", false};
    const Rule escaped{{"example.com"}, {}, "div:has-text(\\()", false};
    // This has no procedural operator. It is taken here because the plain reader refuses
    // combinators, whereas div.ad is left to that reader.
    const Rule child{{"example.com"}, {}, "div > .ad", false};
    const Rule nth{{"a.com", "b.*"}, {}, "li:nth-child(2)", false};
    // Both exception markers, #@# and #@?#, give this same rule.
    const Rule off{{"example.com"}, {}, "div:has-text(x)", true};
    // Rules without a site, written as ## or *##, are refused here. In the last row the operand
    // alone is as long as lineLimit, so the whole line is over it.
    const std::vector<Case> cases{
        {"example.com##div:has-text(Sponsored)", hasText, hasText},
        {"  example.com##  div:has-text(Sponsored)  ", std::nullopt, std::nullopt},  // the list reader trims lines
        {"example.com## div:has-text(Sponsored)", std::nullopt, std::nullopt},      // a hiding marker needs its selector right after
        {"example.com##div:has-text(Sponsored)  ", hasText, hasText},
        {"##div:has-text(Sponsored)", std::nullopt, std::nullopt},
        {"*##div:has-text(x)", std::nullopt, std::nullopt},
        {"example.com#?#div.ad", std::nullopt, std::nullopt},
        {"example.com##div.ad", std::nullopt, std::nullopt},
        {"example.com##.feed:has(.sponsored)", std::nullopt, std::nullopt},  // the plain reader takes ":has("
        {"example.com##div > .ad", child, child},
        {"A.com,b.*##li:nth-child(2)", nth, nth},
        {"example.com##div:style(display: none !important)", std::nullopt, style},
        {"example.com##div { color: red }", std::nullopt, std::nullopt},
        {"example.com##div:matches-media((min-width: 1px))", std::nullopt, std::nullopt},
        {"example.com##div:has-text((x)", std::nullopt, std::nullopt},
        {"example.com##div:has-text(x))", std::nullopt, std::nullopt},
        {"example.com##div:has-text(\"(\")", quoted, quoted},
        {"example.com##div:has-text(\\()", escaped, escaped},
        {"example.com##div:has-text(\"x)", std::nullopt, std::nullopt},
        {"example.com#@#div:has-text(x)", off, off},
        {"example.com#@?#div:has-text(x)", off, off},
        {"example.com#?#div:has-text(Sponsored)", hasText, hasText},
        {"example.com,~shop.example.com##div:upward(2)", upward, upward},
        {"example.com##+js(nowebrtc)", std::nullopt, std::nullopt},
        {"example.com##^script:has-text(x)", std::nullopt, std::nullopt},
        {"example.com#$#div:has-text(x)", std::nullopt, std::nullopt},
        {"example.com##div:has-text(" + std::string(ProceduralHiding::lineLimit, 'x') + ")", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProceduralHiding::parse(c.line, false), c.untrusted) << c.line;
        EXPECT_EQ(ProceduralHiding::parse(c.line, true), c.trusted) << c.line;
        // counts has to give the same verdict as parse, exceptions included.
        EXPECT_EQ(ProceduralTable::counts(c.line, true), c.trusted.has_value()) << c.line;
    }
}

TEST(ProceduralTable, SelectorsForAPage) {
    ProceduralTable table;
    table.add(std::vector<std::string>{
                  "example.com##div:has-text(Sponsored)",
                  "example.com##div:has-text(Sponsored)",
                  "example.com,~shop.example.com##div:upward(2)",
                  "example.*##p:has-text(Ad)",
                  "sub.example.com##div:has-text(Sponsored)",
                  "sub.example.com#@#p:has-text(Ad)",
                  "example.com##div:style(color: red)",
              },
              false);
    // Seven lines leave 4: one is a duplicate, one is an exception, which is not counted, and the
    // style rule is refused from an untrusted list.
    EXPECT_EQ(table.count(), 4);
    // A rule for a site also covers its subdomains. Selectors under the exact domain come before
    // those under example.*.
    EXPECT_EQ(table.selectors("a.example.com"), (std::vector<std::string>{"div:has-text(Sponsored)", "div:upward(2)", "p:has-text(Ad)"}));
    // The exclusion of shop.example.com takes away the :upward( rule and nothing else.
    EXPECT_EQ(table.selectors("shop.example.com"), (std::vector<std::string>{"div:has-text(Sponsored)", "p:has-text(Ad)"}));
    // The :has-text( rule is found under both sub.example.com and example.com but is returned
    // once, and the exception on the parent sub.example.com removes the p rule.
    EXPECT_EQ(table.selectors("x.sub.example.com"), (std::vector<std::string>{"div:has-text(Sponsored)", "div:upward(2)"}));
    // For example.de just the wildcard entry applies.
    EXPECT_EQ(table.selectors("example.de"), (std::vector<std::string>{"p:has-text(Ad)"}));
    EXPECT_EQ(table.selectors("other.org"), std::vector<std::string>{});

    ProceduralTable again = table;
    again.add(std::vector<std::string>{"example.com##div:has-text(Sponsored)", "sub.example.com#@#p:has-text(Ad)"}, false);
    // Duplicates are recognised against earlier adds too, for rules as well as exceptions, so
    // loading the same list again leaves an equal table.
    EXPECT_EQ(again, table);
    again.add(std::vector<std::string>{"example.com##div:style(color: red)"}, true);
    EXPECT_EQ(again.count(), 5);
    // The newly added style rule still comes before the p rule, because the order goes by the
    // matching site first and by the time of adding second.
    EXPECT_EQ(again.selectors("example.com"),
              (std::vector<std::string>{"div:has-text(Sponsored)", "div:upward(2)", "div:style(color: red)", "p:has-text(Ad)"}));
    EXPECT_TRUE(ProceduralTable().isEmpty());
}

// The hand matcher gives the plain reader's own answer, for a table of selectors near the
// grammar's edges and for every hiding line of the real lists.
TEST(ProceduralHiding, PlainReaderTestAgreesWithThePlainReader) {
    std::vector<std::string> lines;
    // The edges covered include unquoted and quoted attribute values, unclosed brackets and
    // quotes, names that begin with a digit, and letters outside ASCII.
    for (const char* selector : {
             ".ad", "#ad", "div", "div.a.b#c", "a[href]", "a[href=\"/x?y=1&z=%20\"]", "a[href^='http://x']", "a[data-x=y_z-1]",
             "a[data-x=]", "a[data-x=\"a;b\"]", "a[x~=y]", "a[x|=y]", "[x]", "[1x]", "._a", ".-a", ".1a", "#", ".", "a-b.c", "a_b.c",
             "A.B", "div.", "a[x", "a[x=\"y]", "a[x=y'", "div.a:empty", ".a:not(.b)", ".a:not([x=\"1;2\"])", ".a .b", "div > .ad",
             ".a:has(.b)", ".a:has(> .b)", ".a:hover", "é.a", ".a\t", "a[x*=\"ok\"]", "a[x*=\"é\"]",
         }) {
        // The same selector is tried with a site, without one and as an exception, since the
        // answer may depend on the part before it.
        lines.push_back(std::string("example.com##") + selector);
        lines.push_back(std::string("##") + selector);
        lines.push_back(std::string("example.com#@#") + selector);
    }
    // From here the site list or the marker is the odd part, and the last handmade line is odd for
    // its length.
    lines.push_back("example.com,##.ad");
    lines.push_back(",,##.ad");
    lines.push_back("exa mple.com##.ad");
    lines.push_back("example.com#?#.ad");
    lines.push_back("ex_ample.com##.ad");
    lines.push_back("example.com##." + std::string(2100, 'a'));
    // The list files are optional here: without them the handmade lines are still compared.
    for (const char* name : {"easylist.txt", "easyprivacy.txt"})
        if (auto text = test::blockListText(name))
            for (auto line : ParsedBlocklist::lines(*text)) lines.emplace_back(line);
    for (const char* name : {"filters.min.txt", "unbreak.min.txt"})
        if (auto text = test::blockListText(name, "ublock"))
            for (auto line : ParsedBlocklist::lines(*text)) lines.emplace_back(line);
    std::size_t taken = 0;
    for (const auto& line : lines) {
        // Without a # there can be no hiding marker, so network rules are passed over.
        if (line.find('#') == std::string::npos) continue;
        const bool plain = DesktopHidingRules::parse(line).has_value();
        taken += plain;
        // An assertion, not an expectation, so that one disagreement does not repeat itself over
        // thousands of list lines.
        ASSERT_EQ(ProceduralHiding::plainReaderTakes(line), plain) << line;
    }
    // Two readers that refused everything would agree as well, so some lines must really be taken.
    EXPECT_GT(taken, 20u);
}

TEST(ProceduralTable, TheUBlockListsParse) {
    const auto filters = test::blockListText("filters.min.txt", "ublock");
    if (!filters) GTEST_SKIP() << test::missingBlockListsMessage();
    std::size_t withOperator = 0, parsed = 0;
    for (auto line : ParsedBlocklist::lines(*filters)) {
        // The sample is limited to two operators that are easy to find by text, which keeps the
        // ratio below meaningful.
        if (line.find(":has-text(") == std::string_view::npos && line.find(":upward(") == std::string_view::npos) continue;
        // Comments, and "^" selectors, which filter the page's source, are never these rules.
        if (line.starts_with('!') || line.find("##^") != std::string_view::npos || line.find("#@#^") != std::string_view::npos) continue;
        ++withOperator;
        parsed += ProceduralHiding::parse(line, true).has_value();
    }
    ProceduralTable table;
    table.add(ParsedBlocklist::lines(*filters), true);
    EXPECT_GT(withOperator, 300u);
    // With 400 such lines the bound is 380, so at least 381 must parse.
    EXPECT_GT(parsed, withOperator * 95 / 100);
    // Half is a loose bound on purpose: the table merges duplicates and leaves exceptions out of
    // its count, so it can fall well below the number of parsed lines.
    EXPECT_GT(table.count(), static_cast<std::int64_t>(parsed / 2));
    // The exact numbers change with the list files, so they are recorded in the test report and
    // not asserted.
    RecordProperty("operatorLines", static_cast<int>(withOperator));
    RecordProperty("parsed", static_cast<int>(parsed));
}

}  // namespace
}  // namespace morvane
