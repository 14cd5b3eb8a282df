#include <gtest/gtest.h>

#include "MorvaneCore/SiteIcons/MobileFavicons.h"

namespace morvane {
namespace {

URL page(const char* text) { return *URL::parse(text); }

using Addresses = std::vector<std::string>;

TEST(MobileFavicons, ReadsLinksFromTheHeadOnly) {
    struct Case {
        std::string html;
        Addresses expected;
    };
    const char* base = "https://example.com/a/b.html";
    for (const auto& c : std::vector<Case>{
             // No head end tag: links anywhere count.
             {"<body><link rel=icon href=/in-body.png>", {"https://example.com/in-body.png", "https://example.com/favicon.ico"}},
             // A link after </head> is ignored; the fallback is the site root's, whatever the page path.
             {"<head></HEAD><link rel=icon href=/late.png>", {"https://example.com/favicon.ico"}},
             {"", {"https://example.com/favicon.ico"}},
             // Quotes of all kinds, &amp; decoded, relative paths resolved against the page.
             {"<LINK REL='shortcut icon' HREF='i.png?a=1&amp;b=2'><link rel=\"icon\" href=\"x.ico\" sizes=\"16x16\">",
              {"https://example.com/a/i.png?a=1&b=2", "https://example.com/a/x.ico", "https://example.com/favicon.ico"}},
             // icon-foo is not an icon; a tab does not split rel tokens; Apple-Touch-Icon counts, last.
             {"<link rel=icon-foo href=/no.png><link rel=\"foo\ticon\" href=/tab.png>"
              "<link rel=Apple-Touch-Icon href=/touch.png sizes=180x180>",
              {"https://example.com/favicon.ico", "https://example.com/touch.png"}},
             // SVG dropped by path (any case) or type; non-web schemes dropped; data-rel matches rel.
             {"<link rel=icon href=/a.SVG><link rel=icon href=/b.png type=image/svg+xml>"
              "<link rel=icon href=data:image/png;base64,AA><link data-rel=icon href=/c.png>",
              {"https://example.com/c.png", "https://example.com/favicon.ico"}},
             // Tags missing rel or href are skipped.
             {"<link href=/a.png><link rel=icon>", {"https://example.com/favicon.ico"}},
             // A tag ends at the first ">" after its opening, wherever another opening comes; one left
             // open is not a tag, and neither is an opening that runs on into a longer word.
             {"<link<link rel=icon href=/a.png><linkx rel=icon href=/x.png><link rel=icon href=/b.png",
              {"https://example.com/a.png", "https://example.com/favicon.ico"}},
             {"<link rel=icon data-x=\"<link rel=icon href=/in.png>\" href=/out.png>",
              {"https://example.com/in.png", "https://example.com/favicon.ico"}},
             // Each "&amp;" of the value once, left to right.
             {"<link rel=icon href=\"/i.png?a=&amp;amp;&amp;&amp;b\">", {"https://example.com/i.png?a=&amp;&&b", "https://example.com/favicon.ico"}},
         }) {
        EXPECT_EQ(MobileFavicons::iconLinks(c.html, page(base)), c.expected) << c.html;
    }
}

TEST(MobileFavicons, RanksBySizeWithTouchIconsLastAndOneEntryPerAddress) {
    using Link = MobileFavicons::IconLink;
    auto base = page("http://site.test/deep/page");
    std::vector<Link> links{
        {"icon", "/16.png", "16x16 32x32", std::nullopt},
        {"apple-touch-icon-precomposed", "/t.png", "180x180", std::nullopt},
        {"icon", "/any.png", "any", std::nullopt},
        {"icon", "/none.png", std::nullopt, std::nullopt},
        {"icon", "/big.png", "64X64", std::nullopt},
        {"icon", "/none.png", "128x128", std::nullopt},  // same address again: kept at its better place
        {"icon", "/favicon.ico", "8x8", std::nullopt},   // names the fallback: keeps its own rank
    };
    EXPECT_EQ(MobileFavicons::bestFirst(links, base),
              (Addresses{"http://site.test/none.png", "http://site.test/big.png", "http://site.test/any.png",
                         "http://site.test/16.png", "http://site.test/favicon.ico", "http://site.test/t.png"}));
    EXPECT_EQ(MobileFavicons::readLinks("<link rel=icon href=a sizes=s type=t>"),
              (std::vector<Link>{{"icon", "a", "s", "t"}}));
}

// Link tags that never close would have the pattern scan the rest of the head from each one:
// the search gives up on them, and the tags before them stand.
TEST(MobileFavicons, UnclosedLinkTagsEndTheSearch) {
    std::string unclosed;
    for (int i = 0; i < 40000; ++i) unclosed += "<link ";
    EXPECT_TRUE(MobileFavicons::readLinks(unclosed).empty());
    EXPECT_EQ(MobileFavicons::readLinks("<link rel=icon href=a>" + unclosed),
              (std::vector<MobileFavicons::IconLink>{{"icon", "a", std::nullopt, std::nullopt}}));
}

TEST(MobileFavicons, DrawsAsMarkOnlyWithinEveryStrictBound) {
    EXPECT_TRUE(MobileFavicons::drawsAsMark(0.5, 0.1, 0.01, 0.0));
    EXPECT_FALSE(MobileFavicons::drawsAsMark(0.9, 0.1, 0.01, 0.0));
    EXPECT_FALSE(MobileFavicons::drawsAsMark(0.5, 0.25, 0.01, 0.0));
    EXPECT_FALSE(MobileFavicons::drawsAsMark(0.5, 0.1, 0.08, 0.0));
    EXPECT_FALSE(MobileFavicons::drawsAsMark(0.5, 0.1, 0.01, 0.03));
}

}  // namespace
}  // namespace morvane
