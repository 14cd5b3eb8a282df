/*
 * Checks what is drawn from a page's HTML for a link card: title, summary, picture address and
 * icon address. The parser looks for tags in raw and often broken markup, picks by a fixed order
 * of preference, decodes some entities and resolves addresses against the page's own. Later cases
 * hold it to one pass over the text, so that huge unclosed markup stays cheap to read.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/EaselLinkMetadata.h"

using namespace morvane;

TEST(EaselLinkMetadata, ReadsTitleSummaryPictureAndIcon) {
    const std::string page = R"(<html><head>
<TITLE>Plain <b>bold</b>  title</TITLE>
<meta property="OG:Title" content="  Many   words
 here ">
<META PROPERTY='og:description' content="">
<meta name="description" content=Bare>
<meta property="og:description" content="second">
<meta property="og:image" name="twitter:image" content="/img/a.png?x=1&amp;y=&quot;2&quot;&#65;">
<link rel="icon" href="/small.png"><link rel="Apple-Touch-Icon" href="touch.png">
</head></html>)";
    const auto m = EaselLinkMetadata::parse(page, "https://www.example.com/dir/page.html");
    // The og:title wins over the title tag although it comes later, and its runs of spaces and
    // line breaks shrink to single spaces.
    EXPECT_EQ(m.title, "Many words here");
    EXPECT_EQ(m.summary, "Bare");  // the first og:description is empty: no later one is tried
    EXPECT_EQ(m.image, std::nullopt);  // the quote makes it no address
    // The touch icon is preferred to the plain icon before it, and its relative address is
    // resolved against /dir/.
    EXPECT_EQ(m.icon, "https://www.example.com/dir/touch.png");

    struct Case {
        const char* name;
        std::string html;
        EaselLinkMetadata want;
    } cases[] = {
        {"title tag with a tag inside", "<title>A <i>b</i> c</title><meta property='og:title' content='   '>", {"A b c", {}, {}, "https://s.example/favicon.ico"}},
        {"no title", "<p>nothing</p>", {{}, {}, {}, "https://s.example/favicon.ico"}},
        {"entities", R"(<meta name=description content="&quot;Fish &amp; chips&quot; &#x27;n&apos; &lt;b&gt;&nbsp;&#169;">)",
         {{}, "\"Fish & chips\" 'n' <b> &#169;", {}, "https://s.example/favicon.ico"}},
        {"relative picture", R"(<meta property="og:image" content="pics/p.jpg">)", {{}, {}, "https://s.example/a/pics/p.jpg", "https://s.example/favicon.ico"}},
        {"data picture is not tried further", R"(<meta property="og:image" content="data:image/png;base64,AA"><meta name="twitter:image" content="https://x.example/t.png">)",
         {{}, {}, {}, "https://s.example/favicon.ico"}},
        {"twitter picture", R"(<meta name="twitter:image" content="https://x.example/t.png">)", {{}, {}, "https://x.example/t.png", "https://s.example/favicon.ico"}},
        {"shortcut icon in capitals", R"(<link rel="SHORTCUT ICON" href="/s.ico"><link rel="apple-touch-icon-precomposed" href="/p.png">)",
         {{}, {}, {}, "https://s.example/s.ico"}},
        {"an icon on another scheme", R"x(<link rel="icon" href="javascript:alert(1)">)x", {{}, {}, {}, std::nullopt}},
    };
    // A blank og:title falls back to the title tag, and a page without an icon link gets
    // /favicon.ico at the root of its host. An icon link with an unusable scheme gets no such
    // fallback. The entity &#169; stays as written while &#x27; is decoded.
    for (const Case& c : cases) EXPECT_EQ(EaselLinkMetadata::parse(c.html, "https://s.example/a/b"), c.want) << c.name;

    // Without a valid page address there is no host from which to form even the default icon.
    EXPECT_EQ(EaselLinkMetadata::parse("", "not an address").icon, std::nullopt);
    const std::string late = std::string(EaselLinkMetadata::maxBytes, ' ') + "<title>Late</title>";
    EXPECT_FALSE(EaselLinkMetadata::parse(late, "https://s.example/").title);
    // The title element is 19 characters long, so taking away 19 spaces makes the text exactly
    // maxBytes long.
    EXPECT_EQ(EaselLinkMetadata::parse(late.substr(19), "https://s.example/").title, "Late");  // ends on the last character kept
}

TEST(EaselLinkMetadata, TagsAreFoundInOnePassOverUnclosedMarkup) {
    const std::string site = "https://s.example/";
    struct Case {
        const char* name;
        std::string html;
        EaselLinkMetadata want;
    } cases[] = {
        {"the first title of two", "<title>A</title><TITLE>B</TITLE>", {"A", {}, {}, "https://s.example/favicon.ico"}},
        {"a longer name is another tag", "<titles>x</titles><metadata content=x name=description><title lang=en>T</title>",
         {"T", {}, {}, "https://s.example/favicon.ico"}},
        {"an unclosed title, then a meta tag", "<title>none<meta name=description content=d>", {{}, "d", {}, "https://s.example/favicon.ico"}},
        {"a meta tag runs to the next >", "<meta name=description <link rel=icon href=/i.png> content=x>",
         {{}, {}, {}, "https://s.example/i.png"}},
        {"the Kelvin sign folds to k", "<lin\u212A rel=icon href=/k.png>", {{}, {}, {}, "https://s.example/k.png"}},
        {"no > after the last tag", "<meta name=description content=d><meta name=x content=y", {{}, "d", {}, "https://s.example/favicon.ico"}},
    };
    // A meta tag ends at the first >, even one that belongs to a link inside it: that meta has no
    // content, yet the link is still found. An unclosed title gives no title but does not hide the
    // meta tag after it.
    for (const Case& c : cases) EXPECT_EQ(EaselLinkMetadata::parse(c.html, site), c.want) << c.name;

    // Unclosed tags by the hundred thousand, then one that closes: read to the end once.
    std::string metas, titles;
    // This is 180000 characters. Searching to the end anew from each tag would take billions of
    // steps, so a return to that would show up as a very slow test and not as a wrong value.
    for (int i = 0; i < 30000; ++i) metas += "<meta ";
    for (int i = 0; i < 30000; ++i) titles += "<title>";
    EXPECT_EQ(EaselLinkMetadata::parse(metas + ">", site).summary, std::nullopt);
    EXPECT_EQ(EaselLinkMetadata::parse(titles, site).title, std::nullopt);
    EXPECT_EQ(EaselLinkMetadata::parse(titles + "</title>", site).title, std::nullopt);  // the first one's text is only tags
    // The same guard for the text within a title, with 200000 opening brackets and none closed
    // before the end tag.
    EXPECT_EQ(EaselLinkMetadata::parse("<title>" + std::string(200000, '<') + "x</title>", site).title, std::nullopt);
}
