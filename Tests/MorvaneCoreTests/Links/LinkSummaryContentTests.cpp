#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Links/LinkSummaryContent.h"

using namespace morvane;
using LinkSummaryContent::Extracted;

TEST(LinkSummaryContent, CleansEntitiesAndWhiteSpace) {
    struct Case {
        const char* text;
        const char* clean;
    };
    for (const auto& c : std::vector<Case>{
             {"  a\n\t b\u00A0\u2003c  ", "a b c"},
             {"&lt;b&gt; &quot;x&apos; &mdash;&ndash;&hellip; &copy;", "<b> \"x' \u2014\u2013\u2026 \u00A9"},
             {"Tom&amp;Jerry &amp;lt;", "Tom&Jerry &lt;"},
             {"&#x1F600; &#65;&#X42; &#55357; &#x110000; &#1F; &#xD800;", "\U0001F600 AB &#55357; &#x110000; &#1F; &#xD800;"},
             {"a&nbsp;&nbsp;b", "a b"},
             {"&LT; &amp;#65;", "&LT; &#65;"},
             {"  Tom &amp; Jerry\n\t&mdash; &ldquo;hi&rdquo;&hellip; ", "Tom & Jerry \u2014 \u201Chi\u201D\u2026"},
             {"&#233;&#x263A; &#1234567; &unknown; &", "\u00E9\u263A &#1234567; &unknown; &"},
         })
        EXPECT_EQ(LinkSummaryContent::cleanHTMLText(c.text), c.clean) << c.text;
    EXPECT_EQ(LinkSummaryContent::decodeNumericEntities("no refs &x;"), "no refs &x;");
}

TEST(LinkSummaryContent, ReadsMetaTagsAndAttributes) {
    EXPECT_EQ(LinkSummaryContent::attribute("content", R"(<meta NAME="a" Content = 'it''s'>)"), "it");
    EXPECT_EQ(LinkSummaryContent::attribute("content", R"(<meta name=a content=bare>)"), std::nullopt);
    EXPECT_EQ(LinkSummaryContent::attribute("name", R"(<meta data-name="x">)"), std::nullopt);

    const std::string head = R"(<meta name="description" content="">
<meta name="DESCRIPTION" content="hidden">
<meta property="og:description" content="From &amp; graph">
<meta property="og:image" content='/pic.png'>
<meta content="no key">)";
    EXPECT_EQ(LinkSummaryContent::metaContent(head, {"description", "og:description"}), "From & graph");
    EXPECT_EQ(LinkSummaryContent::metaContent(head, {"og:image"}), "/pic.png");
    EXPECT_EQ(LinkSummaryContent::metaContent(head, {"twitter:image"}), std::nullopt);
}

TEST(LinkSummaryContent, ExtractsTitleMetaAndMainText) {
    const std::string page = R"(<html><HEAD><TITLE lang="en"> A &amp; B </TITLE>
<meta name="description" content="About it">
<meta property="og:image" content="img/a.png"></head><body><nav>Menu</nav>
<article class="x"><p>First</p><script>var s = "<p>";</script><style>p{}</style></article>
<aside>Between</aside><article><!-- hidden --><svg><text>icon</text></svg>Last&hellip;</article><footer>Foot</footer>)";
    const Extracted e = LinkSummaryContent::extractText(page);
    EXPECT_EQ(e, (Extracted{"A & B", "About it", "First Between Last\u2026", "img/a.png"}));
    EXPECT_EQ(e.imageURL("https://example.com/post/1"), "https://example.com/post/img/a.png");
    EXPECT_EQ((Extracted{{}, {}, "", "https://10.0.0.1/a.png"}).imageURL("https://example.com/"), std::nullopt);
    EXPECT_EQ((Extracted{{}, {}, "", "data:image/png,x"}).imageURL("https://example.com/"), std::nullopt);

    const Extracted fallback = LinkSummaryContent::extractText(
        R"(<title></title><meta name="twitter:title" content="Tw"><meta property="og:title" content="Og"><main>Main <b>text</b></main>)");
    EXPECT_EQ(fallback.title, "Og");
    EXPECT_EQ(fallback.bodyText, "Main text");
    EXPECT_EQ(LinkSummaryContent::extractText(""), Extracted{});
}

TEST(LinkSummaryContent, CutsByCharacters) {
    std::string long_;
    for (int i = 0; i < 1500; ++i) long_ += "\U0001F468\u200D\U0001F469 ";
    const Extracted e = LinkSummaryContent::extractText("<body>" + long_ + "</body>");
    EXPECT_EQ(Text::graphemeCount(e.bodyText), 2400u);
    EXPECT_TRUE(e.bodyText.ends_with("\U0001F468\u200D\U0001F469 ")) << "cut inside a character";

    // Only the first 400,000 characters are read, and a page without an end of head is searched
    // for its title within its first 64,000.
    std::string big = "<p>" + std::string(70'000, 'a') + "<title>Late</title>" + std::string(400'000, 'b') + "<title>Never</title>";
    EXPECT_EQ(LinkSummaryContent::extractText(big).title, std::nullopt);
    EXPECT_EQ(LinkSummaryContent::extractText("<title>Early</title>" + big).title, "Early");
}

TEST(LinkSummaryContent, RemovesHiddenPartsAsThePatternsDo) {
    struct Case {
        const char* body;
        const char* text;
    };
    for (const auto& c : std::vector<Case>{
             {"a<SCRIPT type=x>1</Script>b<script>2", "a b 2"},
             {"a<scripts>1</script>b", "a b"},
             {"a<\u017Fcript>hidden</script>b", "a b"},  // long s folds to s in the case-insensitive pattern
             {"a<\uFB06yle>hidden</style>b", "a b"},
             {"a <> b < c", "a <> b < c"},
             {"a<!-- x --><!-->y-->z<!-- open", "a z<!-- open"},
             {"<p>a</p><svg><g><text>t</text></g></svg><noscript>n</noscript><template>t</template>b", "a b"},
             {"\u00E9<b>\u00E9</b>", "\u00E9 \u00E9"},
             {"x<articles>no</articles><article\n>a</article>y<article>b</article>z", "a y b"},
             {"x<article\u00A0id=1>a</article>z", "a"},
             {"x<main>m</main><article>late", "m"},
         })
        EXPECT_EQ(LinkSummaryContent::extractText(std::string("<body>") + c.body).bodyText, c.text) << c.body;
}
