/*
 * Checks the HTML written for a finished browse, line by line. Each part of the page has a fixed
 * line, and a part with no content leaves its line empty or writes an empty element, so the tests
 * can address parts by index. The helpers split the page and drop everything before the line that
 * closes the style sheet. One test uses an empty answer and the other fills the parts from
 * sources, points, sections and follow-ups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

using namespace morvane;
using namespace morvane::MobileBrowseForMe;

namespace {
// Splits at line feeds and keeps empty pieces, so "a", an empty line and "b" give three entries.
// Dropping the empty ones would shift the indexes the tests rely on.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1) out.push_back(text.substr(start, feed - start));
    // The text after the last line feed is an entry too, so even an empty string gives one line.
    out.push_back(text.substr(start));
    return out;
}
// The page's lines after the style sheet, counted from the line that closes it.
std::vector<std::string> body(const std::string& page) {
    // If the closing line is not found, the result is empty and the size check in the test stops
    // it before any index is used.
    auto all = lines(page);
    auto close = std::find(all.begin(), all.end(), "</style></head><body><main>");
    return std::vector<std::string>(close, all.end());
}
}  // namespace

TEST(MobileBrowseForMePage, AnEmptyBrowseStillWritesEveryLine) {
    std::string page = pageHTML("Tom & \"Jerry\" <3 isn't", Answer{}, {});
    auto all = lines(page);
    EXPECT_EQ(all[0], "<!doctype html><html><head><meta charset=\"utf-8\">");
    EXPECT_EQ(all[2], "<title>Tom &amp; &quot;Jerry&quot; &lt;3 isn't</title>");
    auto b = body(page);
    ASSERT_EQ(b.size(), 11u);
    // The same query is escaped in two ways: percent-encoded in the link, where the apostrophe
    // becomes %27, and HTML-escaped in the visible text, where the apostrophe stays as it is.
    EXPECT_TRUE(b[1].starts_with("<a class=\"query\" href=\"morvane-edit:Tom%20%26%20%22Jerry%22%20%3C3%20isn%27t\"><svg"));
    EXPECT_TRUE(b[1].ends_with("<span>Tom &amp; &quot;Jerry&quot; &lt;3 isn't</span></a>"));
    EXPECT_EQ(b[2], "");
    EXPECT_EQ(b[3], "<div class=\"read\">Read 0 web pages</div>");
    EXPECT_EQ(b[4], "<div class=\"cards\"></div>");
    EXPECT_EQ(b[5], "<h1>Tom &amp; &quot;Jerry&quot; &lt;3 isn't</h1>");
    EXPECT_EQ(b[6], "<ul></ul>");
    EXPECT_EQ(b[7], "");
    EXPECT_EQ(b[8], "");
    EXPECT_EQ(b[9], "");
    EXPECT_EQ(b[10], "</main></body></html>");
    EXPECT_NE(page.find("@media (prefers-color-scheme:dark)"), std::string::npos);
}

TEST(MobileBrowseForMePage, SourcesPicturesPointsAndChips) {
    // The first source has no title of its own, so its card shows the hit's title. Its picture is
    // relative and resolves against /a/b: up from /a/ to the root, then /img/lead.jpg.
    std::vector<Source> sources{
        {{"Hit one", "https://www.one.example/a/b", ""}, "", "", std::string("../img/lead.jpg")},
        {{"Hit two", "https://two.example/", ""}, "Two & more", "", std::string("http://two.example/plain.jpg")},
        {{"Hit three", "https://three.example/", ""}, "Three", "", std::string("https://cdn.example/3.png")},
    };
    // A point without an emoji gets a bullet, and one without a title loses the bold part and the
    // dash. Two follow-ups equal the query apart from case and are dropped, which leaves Rye as
    // the one chip.
    Answer answer{"Bread", {{"", "", "Plain point"}, {"\U0001F35E", "Crust", "Bake it hot"}},
                  {{"Why", "Because <heat>."}}, {"BREAD?", "bread?", "Rye"}};
    auto b = body(pageHTML("bread?", answer, sources));
    ASSERT_EQ(b.size(), 11u);
    EXPECT_EQ(b[2], "<div class=\"shots\"><a class=\"shot\" href=\"https://www.one.example/a/b\"><img src=\"https://www.one.example/img/lead.jpg\" alt=\"\" loading=\"lazy\" onerror=\"this.parentNode.remove()\"></a>"
                    "<a class=\"shot\" href=\"https://three.example/\"><img src=\"https://cdn.example/3.png\" alt=\"\" loading=\"lazy\" onerror=\"this.parentNode.remove()\"></a></div>");
    // The count is of sources, not of pictures: three pages were read though two tiles are shown.
    EXPECT_EQ(b[3], "<div class=\"read\">Read 3 web pages</div>");
    EXPECT_TRUE(b[4].starts_with("<div class=\"cards\"><a class=\"card\" href=\"https://www.one.example/a/b\"><span class=\"card-title\">Hit one</span><span class=\"card-site\">one.example</span></a>"
                                 "<a class=\"card\" href=\"https://two.example/\"><span class=\"card-title\">Two &amp; more</span>"));
    EXPECT_EQ(b[5], "<h1>Bread</h1>");
    EXPECT_EQ(b[6], "<ul><li><span class=\"emoji\">\u2022</span><span>Plain point</span></li><li><span class=\"emoji\">\U0001F35E</span><span><b>Crust</b> \u2014 Bake it hot</span></li></ul>");
    EXPECT_EQ(b[7], "<h2>Why</h2><p>Because &lt;heat&gt;.</p>");
    EXPECT_EQ(b[8], "<div class=\"chips\"><a class=\"chip\" href=\"morvane-browse:Rye\">Rye</a></div>");
    EXPECT_TRUE(b[9].starts_with("<h2>Sources</h2><ul class=\"sources\"><li><a href=\"https://www.one.example/a/b\"><span class=\"src-title\">Hit one</span><span class=\"card-site\">one.example</span></a></li>"));
    EXPECT_TRUE(b[9].ends_with("</ul>"));

    // One source and one follow-up reach the singular label and the empty chips line.
    auto single = body(pageHTML("q", Answer{"T", {}, {}, {"Q"}}, {sources[1]}));
    EXPECT_EQ(single[2], "");  // a plain http picture gets no tile
    EXPECT_EQ(single[3], "<div class=\"read\">Read 1 web page</div>");
    EXPECT_EQ(single[8], "");  // the only follow-up is the query again
}
