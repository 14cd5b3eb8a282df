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
    EXPECT_EQ(m.title, "Many words here");
    EXPECT_EQ(m.summary, "Bare");  // the first og:description is empty: no later one is tried
    EXPECT_EQ(m.image, std::nullopt);  // the quote makes it no address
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
    for (const Case& c : cases) EXPECT_EQ(EaselLinkMetadata::parse(c.html, "https://s.example/a/b"), c.want) << c.name;

    EXPECT_EQ(EaselLinkMetadata::parse("", "not an address").icon, std::nullopt);
    const std::string late = std::string(EaselLinkMetadata::maxBytes, ' ') + "<title>Late</title>";
    EXPECT_FALSE(EaselLinkMetadata::parse(late, "https://s.example/").title);
    EXPECT_EQ(EaselLinkMetadata::parse(late.substr(19), "https://s.example/").title, "Late");  // ends on the last character kept
}
