#include <gtest/gtest.h>

#include <fstream>

#include "MorvaneCore/Page/MobilePageMarkdown.h"
#include "Tests/MorvaneCoreTests/Office/PeerProgram.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
namespace MD = MobilePageMarkdown;
using Kind = MD::Block::Kind;

namespace {

MD::Run text(std::string t) { return MD::Run{std::move(t), std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }
MD::Run bold(std::string t) { return MD::Run{std::move(t), true, std::nullopt, std::nullopt, std::nullopt}; }
MD::Run code(std::string t) { return MD::Run{std::move(t), std::nullopt, std::nullopt, true, std::nullopt}; }
MD::Run linked(std::string t, std::string href) { return MD::Run{std::move(t), std::nullopt, std::nullopt, std::nullopt, std::move(href)}; }

MD::Block of(Kind kind, std::vector<MD::Run> runs, std::optional<int> level = std::nullopt) {
    MD::Block b;
    b.kind = kind;
    b.runs = std::move(runs);
    b.level = level;
    return b;
}
MD::Block codeBlock(std::string t) {
    MD::Block b;
    b.kind = Kind::code;
    b.text = std::move(t);
    return b;
}
MD::Block image(std::optional<std::string> src, std::optional<std::string> alt) {
    MD::Block b;
    b.kind = Kind::image;
    b.src = std::move(src);
    b.alt = std::move(alt);
    return b;
}
MD::Block table(std::vector<MD::Row> rows) {
    MD::Block b;
    b.kind = Kind::table;
    b.rows = std::move(rows);
    return b;
}

std::string body(const std::vector<MD::Block>& blocks) { return MD::render(std::nullopt, std::nullopt, blocks); }

}  // namespace

TEST(MobilePageMarkdownDecode, ReadsThePageScriptsBlocksWholeOrNotAtAll) {
    const auto blocks = MD::decode(R"([
        {"kind":"heading","level":1,"runs":[{"text":"Hi","bold":true,"extra":1}]},
        {"kind":"paragraph","runs":[{"text":"a","italic":null,"href":"https://a.example/"}]},
        {"kind":"code","text":"x = 1","lang":{"name":[1,{"kind":"figure"}]}},
        {"kind":"image","src":"https://a.example/p.png","alt":"A"},
        {"kind":"table","rows":[[[{"text":"h"}],[]],[[{"text":"c","code":true}]]]},
        {"kind":"rule","runs":null}
    ])");
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 6u);
    EXPECT_EQ((*blocks)[0], of(Kind::heading, {bold("Hi")}, 1));
    EXPECT_EQ((*blocks)[1], of(Kind::paragraph, {linked("a", "https://a.example/")}));
    EXPECT_EQ((*blocks)[2], codeBlock("x = 1"));
    EXPECT_EQ((*blocks)[3], image("https://a.example/p.png", "A"));
    EXPECT_EQ((*blocks)[4], table({{{text("h")}, {}}, {{code("c")}}}));
    EXPECT_EQ((*blocks)[5].kind, Kind::rule);
    EXPECT_FALSE((*blocks)[5].runs);
    // Written back with the same keys, absent fields left out, it reads the same.
    EXPECT_EQ(MD::decode(MD::encode(*blocks)), blocks);
    EXPECT_EQ(MD::encode({codeBlock("x")}), R"([{"kind":"code","text":"x"}])");
    EXPECT_EQ(MD::decode("[]"), std::vector<MD::Block>{});

    for (const char* json : {
             R"([{"kind":"paragraph"},{"kind":"figure"}])",
             R"([{"runs":[]}])",
             R"([{"kind":"Heading"}])",
             R"([{"kind":"paragraph","runs":[{"bold":true}]}])",
             R"([{"kind":"paragraph","runs":[{"text":"a","bold":"yes"}]}])",
             R"([{"kind":"heading","level":"2"}])",
             R"([{"kind":"heading","level":2.5}])",
             R"([{"kind":"paragraph","runs":{"text":"a"}}])",
             R"([{"kind":"table","rows":[[{"text":"a"}]]}])",
             R"([{"kind":"image","src":7}])",
             R"([1])",
             R"([{"kind":"paragraph","runs":[[{"text":"a"}]]}])",
             R"([{"kind":"paragraph","runs":[{"text":"a"}]}],[])",
             R"({"kind":"paragraph"})",
             R"([{"kind":"paragraph"})",
             "",
         })
        EXPECT_FALSE(MD::decode(json)) << json;
}

TEST(MobilePageMarkdownEscape, BacksSyntaxCharactersAndLineStartMarkers) {
    struct Case { std::string text; bool lineStart; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {R"(a\b*c_d[e]f`g<h>i)", false, R"(a\\b\*c\_d\[e\]f\`g\<h\>i)"},
             {"a|b", true, "a|b"},
             {"# x", true, "\\# x"},
             {"# x", false, "# x"},
             {"- x", true, "\\- x"},
             {"+ x", true, "\\+ x"},
             {"> x", true, "\\> x"},  // already escaped by the first step
             {"1. x", true, "1\\. x"},
             {"2026. A year", true, "2026\\. A year"},
             {"١٢. x", true, "١٢\\. x"},
             {"12x. y", true, "12x. y"},
             {"1) x", true, "1\\) x"},
             {"= x", true, "\\= x"},
             {"~~~", true, "\\~~~"},
             // A line feed inside the text starts a line wherever the text stands.
             {"a\n# b\n- c\n3. d", false, "a\n\\# b\n\\- c\n3\\. d"},
             {"AT&amp;T &#169; &#x41; & a&b; Q&A", false, "AT\\&amp;T \\&#169; \\&#x41; & a\\&b; Q&A"},
         })
        EXPECT_EQ(MD::escape(c.text, c.lineStart), c.expected) << c.text;
}

TEST(MobilePageMarkdownInline, MergesRunsCollapsesWhiteSpaceAndWritesSpansAndLinks) {
    MD::Run italicBold = bold("both");
    italicBold.italic = true;
    MD::Run falseBold = text("b");
    falseBold.bold = false;
    MD::Run codeLink = code("f()");
    codeLink.href = "https://a.example/f";
    struct Case { std::vector<MD::Run> runs; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {{text("Hello "), bold("world"), text("!")}, "Hello **world**!"},
             {{bold("two "), bold("words")}, "**two words**"},
             {{text("a"), falseBold}, "ab"},
             {{italicBold}, "***both***"},
             {{text("  a \t\u00a0 b  ")}, "a b"},
             {{text("a \n   b\n\nc")}, "a \nb\n\nc"},
             {{text("a"), text(""), bold(" "), text("b")}, "a b"},
             {{text("- a")}, "\\- a"},
             {{text("x "), text("- a")}, "x - a"},
             {{code("*x* <y>")}, "`*x* <y>`"},
             {{code("a`b")}, "`` a`b ``"},
             {{code("a``b")}, "``` a``b ```"},
             {{code("`x")}, "`` `x ``"},
             {{code("a\n# b")}, "`a # b`"},
             {{linked("go", "https://a.example/x y(1)")}, "[go](https://a.example/x%20y%281%29)"},
             {{linked("mail", "mailto:a@b.example")}, "[mail](mailto:a@b.example)"},
             {{linked("run", "javascript:alert(1)")}, "run"},
             {{linked("up", "../up")}, "up"},
             {{codeLink}, "[`f()`](https://a.example/f)"},
             {{text(" "), text("\t")}, ""},
         })
        EXPECT_EQ(MD::inlineText(c.runs), c.expected) << testing::PrintToString(c.runs.front().text);
    EXPECT_EQ(MD::plain({text("  *A*  "), bold("b\u00a0\u00a0c "), text("\n")}), "*A* b c \n");
}

TEST(MobilePageMarkdownRender, WritesBlocksByTheirKind) {
    struct Case { std::vector<MD::Block> blocks; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {{of(Kind::heading, {text("H")}, 0)}, "# H\n"},
             {{of(Kind::heading, {text("H")}, 9)}, "###### H\n"},
             {{of(Kind::heading, {text("H")})}, "## H\n"},
             {{of(Kind::heading, {text(" ")}), of(Kind::paragraph, {})}, "\n"},
             {{of(Kind::paragraph, {text("# not a heading")})}, "\\# not a heading\n"},
             {{of(Kind::numbered, {text("a")}), of(Kind::numbered, {text("b")}), of(Kind::numbered, {text("c")}, 1),
               of(Kind::numbered, {text("d")}, 1), of(Kind::numbered, {text("e")}, 0), of(Kind::numbered, {text("f")}, 1)},
              "1. a\n2. b\n   1. c\n   2. d\n3. e\n   1. f\n"},
             {{of(Kind::numbered, {text("a")}), of(Kind::bullet, {text("b")}), of(Kind::numbered, {text(" ")}), of(Kind::numbered, {text("c")}, -2)},
              "1. a\n- b\n2. c\n"},
             // Any other block ends the list, even one that shows nothing, and numbering starts again.
             {{of(Kind::numbered, {text("a")}), of(Kind::paragraph, {}), of(Kind::numbered, {text("b")})}, "1. a\n\n1. b\n"},
             {{of(Kind::quote, {text("one\n\nthree")})}, "> one\n> \n> three\n"},
             {{codeBlock("\n\nlet a = 1\n\n")}, "```\nlet a = 1\n```\n"},
             {{codeBlock("a ```` b <*>")}, "`````\na ```` b <*>\n`````\n"},
             {{codeBlock("\n")}, "\n"},
             {{image("https://a.example/a b.png", "a *b*"), image(std::nullopt, "x"), image("data:image/png;base64,AA", "y")},
              "![a \\*b\\*](https://a.example/a%20b.png)\n"},
             {{image("https://a.example/p.png", std::nullopt)}, "![](https://a.example/p.png)\n"},
             {{table({{{text("a")}, {text("b")}}, {{text("1")}, {text("2|3")}, {text("x\ny")}}, {{bold("z")}}})},
              "| a | b |  |\n| --- | --- | --- |\n| 1 | 2\\|3 | x y |\n| **z** |\n"},
             {{table({}), table({{}, {{text("a")}}})}, "\n"},
             {{of(Kind::rule, {})}, "---\n"},
         })
        EXPECT_EQ(body(c.blocks), c.expected) << c.expected;
}

TEST(MobilePageMarkdownRender, StaysWithinASmallMultipleOfItsBlocks) {
    // A list item's depth is capped as it is read, whatever the page script says.
    const auto deep = MD::decode(R"([{"kind":"bullet","level":100000000,"runs":[{"text":"a"}]},
                                     {"kind":"numbered","level":2147483647,"runs":[{"text":"b"}]}])");
    ASSERT_TRUE(deep);
    EXPECT_EQ((*deep)[0].level, MD::maxLevel);
    EXPECT_EQ(MD::decode(MD::encode(*deep)), deep);
    const std::string indent(3 * MD::maxLevel, ' ');
    EXPECT_EQ(body(*deep), indent + "- a\n" + indent + "1. b\n");

    // A wide header over many empty rows: each row writes its own cells only.
    std::string json = R"([{"kind":"table","rows":[[)";
    for (int i = 0; i < 2000; ++i) json += std::string(i ? "," : "") + R"([{"text":"h"}])";
    json += "]";
    for (int i = 0; i < 2000; ++i) json += ",[]";
    json += "]}]";
    const auto wide = MD::decode(json);
    ASSERT_TRUE(wide);
    const std::string rendered = body(*wide);
    EXPECT_LT(rendered.size(), 4 * json.size());
    EXPECT_TRUE(rendered.ends_with("|\n|  |\n|  |\n")) << rendered.substr(rendered.size() - 40);
}

TEST(MobilePageMarkdownRender, OpensWithTheTitleAndAWebAddressOnce) {
    const std::vector<MD::Block> page{of(Kind::heading, {text("  the "), bold("PAGE")}, 1), of(Kind::paragraph, {text("Body")})};
    EXPECT_EQ(MD::render("  The Page\n", "https://a.example/p?q=1", page), "# The Page\n\n<https://a.example/p?q=1>\n\nBody\n");
    EXPECT_EQ(MD::render("Other", "HTTP://a.example/", page), "# Other\n\n<HTTP://a.example/>\n\n# the **PAGE**\n\nBody\n");
    EXPECT_EQ(MD::render("[Draft] *1*", std::nullopt, {}), "# \\[Draft\\] \\*1\\*\n");
    EXPECT_EQ(MD::render(" \n ", "https://a.example/", {}), "<https://a.example/>\n");
    for (const char* address : {"file:///tmp/a.html", "about:blank", "https://a.example/a b", "a.example", ""})
        EXPECT_EQ(MD::render("T", std::string(address), {}), "# T\n") << address;
    EXPECT_EQ(MD::render(std::nullopt, std::nullopt, {}), "\n");
}

namespace {

std::string htmlText(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// What Debian's CommonMark reader (the tables extension's, with `tables`) makes of a document, as HTML.
std::string readByCmark(const std::string& markdown, bool tables = false) {
    test::ScratchFolder scratch("page-markdown");
    const auto file = scratch.folder / "page.md";
    std::ofstream(file, std::ios::binary) << markdown;
    auto ran = test::run(std::string(tables ? "cmark-gfm -e table" : "cmark") + " -t html " + test::quoted(file));
    EXPECT_EQ(ran.status, 0) << ran.output;
    return ran.output;
}

}  // namespace

// Page text, however much it looks like Markdown, reads back as the same text and nothing else.
TEST(MobilePageMarkdownPeer, CommonMarkReadsEscapedPageTextAsText) {
    const std::vector<std::string> texts{
        "# not a heading", "- not a list", "+ nor this", "* nor this", "1. not numbered", "2026. A year", "7) not either",
        "> not a quote", "*not emphasis* and _not_ and **not**", "[not](https://a.example/) a link", "![not](https://a.example/p.png)",
        "`not code`", "<b>not html</b> <https://a.example/>", "back\\slash \\* \\", "a\n# b\n- c\n> d\n1. e\n===", "line\n---",
        "~~~\nnot a fence", "```", "AT&amp;T &#169; &copy; Q&A", "tail\\", "x | y",
    };
    std::string expected;
    std::vector<MD::Block> blocks;
    for (const auto& t : texts) {
        blocks.push_back(of(Kind::paragraph, {text(t)}));
        expected += "<p>" + htmlText(t) + "</p>\n";
    }
    EXPECT_EQ(readByCmark(body(blocks)), expected);
    // In a quote, a list item and a heading too.
    const std::string tricky = "# a\n- b";
    EXPECT_EQ(readByCmark(body({of(Kind::quote, {text(tricky)}), of(Kind::bullet, {text(tricky)}), of(Kind::heading, {text("1. *h*")})})),
              "<blockquote>\n<p># a\n- b</p>\n</blockquote>\n<ul>\n<li># a\n- b</li>\n</ul>\n<h2>1. *h*</h2>\n");
}

TEST(MobilePageMarkdownPeer, CommonMarkSeesTheDocumentsStructure) {
    MD::Run italic = text("soft");
    italic.italic = true;
    const std::vector<MD::Block> page{
        of(Kind::heading, {text("Guide")}, 1),
        of(Kind::paragraph, {text("Read "), linked("the *docs*", "https://a.example/d (1)"), text(", "), italic, text(" and "), code("a``b"), text(".")}),
        of(Kind::heading, {text("Steps")}, 3),
        of(Kind::numbered, {text("one")}),
        of(Kind::bullet, {text("inner")}, 1),
        of(Kind::numbered, {text("two")}),
        of(Kind::quote, {text("said\nonce")}),
        codeBlock("fence ``` inside\n<tag>"),
        image("https://a.example/p.png", "A [pic]"),
        of(Kind::rule, {}),
    };
    EXPECT_EQ(readByCmark(MD::render("Guide", "https://a.example/g", page)),
              "<h1>Guide</h1>\n"
              "<p><a href=\"https://a.example/g\">https://a.example/g</a></p>\n"
              "<p>Read <a href=\"https://a.example/d%20%281%29\">the *docs*</a>, <em>soft</em> and <code>a``b</code>.</p>\n"
              "<h3>Steps</h3>\n"
              "<ol>\n<li>one\n<ul>\n<li>inner</li>\n</ul>\n</li>\n<li>two</li>\n</ol>\n"
              "<blockquote>\n<p>said\nonce</p>\n</blockquote>\n"
              "<pre><code>fence ``` inside\n&lt;tag&gt;\n</code></pre>\n"
              "<p><img src=\"https://a.example/p.png\" alt=\"A [pic]\" /></p>\n"
              "<hr />\n");
    // A table with a short row, a "|" and inline formatting in its cells.
    EXPECT_EQ(readByCmark(body({table({{{text("Name")}, {text("Note")}}, {{bold("a|b")}}, {{text("c")}, {code("x|y")}}})}), true),
              "<table>\n<thead>\n<tr>\n<th>Name</th>\n<th>Note</th>\n</tr>\n</thead>\n<tbody>\n"
              "<tr>\n<td><strong>a|b</strong></td>\n<td></td>\n</tr>\n"
              "<tr>\n<td>c</td>\n<td><code>x|y</code></td>\n</tr>\n</tbody>\n</table>\n");
}
