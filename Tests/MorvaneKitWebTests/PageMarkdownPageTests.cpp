#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneKit/Browser/PageMarkdown.h"

namespace morvane::test {
namespace {

// A real page read by the page script in the program's own world (the page's own JSON and
// arrays, which it has broken, change nothing) and written as Markdown: the heading that repeats
// the title once, escaped text, formatting, nested lists, quotes, code, a picture, a table with
// a short row, and nothing hidden.
TEST(PageMarkdownPage, ReadsAPageIntoItsMarkdownDocument) {
    BridgeServers servers;
    BridgePage page;
    const std::string address = servers.a("/page-markdown.html");
    ASSERT_TRUE(page.load(address));
    auto markdown = runTask(PageMarkdown::document(page.view()), std::chrono::seconds(30));
    ASSERT_TRUE(markdown);
    ASSERT_TRUE(*markdown);
    const std::string base = servers.a("");
    EXPECT_EQ(**markdown,
              "# Field Notes\n\n"
              "<" + address + ">\n\n"
              "Birds seen **today**, with [the \\*full\\* list](" + base + "/list?x=1) and a `` `tick` ``.\n"
              "Second line.\n\n"
              "\\# not a heading\n\n"
              "### Counts\n\n"
              "1. Crows\n"
              "   - two on the roof\n"
              "2. *Herons*\n\n"
              "> Patience.\n"
              "> Then luck.\n\n"
              "```\nlet n = 3\n  print(n)\n```\n\n"
              "![A \\[heron\\]](" + base + "/pic.png)\n\n"
              "| Bird | Count |\n| --- | --- |\n| Crow | 2 \\| 3 |\n| Heron |\n\n"
              "---\n\n"
              "Loose text at the end\n");
}

}  // namespace
}  // namespace morvane::test
