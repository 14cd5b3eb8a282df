#include <gtest/gtest.h>

#include "MorvaneCore/Links/LinkSummaryContent.h"

using namespace morvane;

TEST(LinkSummaryContent, CleanHTMLTextDecodesEntitiesAndCollapsesSpace) {
    struct Case {
        std::string html, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"  Tom &amp; Jerry\n\t&mdash; &ldquo;hi&rdquo;&hellip; ", "Tom & Jerry \u2014 \u201Chi\u201D\u2026"},
             {"&lt;b&gt; &quot;q&quot; &apos;a&apos; &copy;", "<b> \"q\" 'a' \u00A9"},
             {"a&nbsp;&nbsp;b", "a b"},
             {"&#233;&#x263A;&#X1F600; &#1234567; &#xD800;", "\u00E9\u263A\U0001F600 &#1234567; \uFFFD"},
             {"&amp;lt; stays", "&lt; stays"},  // "&amp;" is decoded last
             {"no entities  here", "no entities here"},
             {"&unknown; &", "&unknown; &"},
         }) {
        EXPECT_EQ(LinkSummaryContent::cleanHTMLText(c.html), c.expected) << c.html;
    }
}
