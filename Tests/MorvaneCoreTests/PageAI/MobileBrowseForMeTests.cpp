/*
 * Checks the path of a browse from query to answer: the engine's results page is parsed into hits,
 * one hit is picked for each site, the sources read from them go into a prompt, and the model's
 * answer is cleaned. Parsing also unwraps the engine's redirect links and drops results that lead
 * nowhere usable. The last test covers the two private address forms that carry a query, and the
 * query made from selected text. The functions are called with plain values, so no step needs a
 * network or a model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

using namespace morvane;
using namespace morvane::MobileBrowseForMe;

namespace {
// The shape of the engine's HTML-only results: wrapped links, an ad, snippets as links.
const char* resultsPage = R"(<html><body>
<div class="result results_links"><h2 class="result__title">
<a rel="nofollow" class="result__a" href="//duckduckgo.com/l/?uddg=https%3A%2F%2Fwww.bread.example%2Fsourdough%3Fa%3D1%26b%3D2&amp;rut=abc">Sourdough <b>bread</b>
 &amp; starter</a></h2>
<a class="result__snippet" href="x">Feed the <b>starter</b> daily &mdash; warm&nbsp;water.</a></div>
<div class="result"><a class="result__a" href="https://duckduckgo.com/y.js?ad_provider=x&amp;u3=1">Ad</a>
<a class="result__snippet" href="y">An advert</a></div>
<div class="result"><a class="result__a" href="https://BREAD.example/other">Same site, other case</a></div>
<div class="result"><a class="result__a" href="ftp://files.example/a">FTP</a></div>
<div class="result"><a class="result__a" href="//www.flour.example/types">Flour types</a></div>
<div class="result"><a class="result__a" href="https://notduckduckgo.com/l/?uddg=https%3A%2F%2Fevil.example">Look-alike</a>
<a class="result__snippet" href="z">Last snippet</a></div>
<div class="result"><a class="result__a" href="https://bread.example/again">Again</a></div>
</body></html>)";
}  // namespace

TEST(MobileBrowseForMe, ResultsPageBecomesHits) {
    auto found = hits(resultsPage);
    // Seven results give five hits: the advert is an engine link with no wrapped target, and the
    // ftp address is not a web page.
    ASSERT_EQ(found.size(), 5u);
    // The target is the decoded uddg value, without the rut parameter that follows it. In the
    // title and snippet, tags are removed, entities decoded and the line break folded into a
    // space.
    EXPECT_EQ(found[0], (Hit{"Sourdough bread & starter", "https://www.bread.example/sourdough?a=1&b=2", "Feed the starter daily \u2014 warm water."}));
    EXPECT_EQ(found[1].url, "https://BREAD.example/other");
    EXPECT_EQ(found[1].snippet, "Last snippet");  // the next result that has one
    EXPECT_EQ(found[2].url, "https://www.flour.example/types");
    // The host ends in the engine's name but is a different domain, so its uddg value must not be
    // unwrapped. Matching the bare ending of the host would do that.
    EXPECT_EQ(found[3].url, "https://notduckduckgo.com/l/?uddg=https%3A%2F%2Fevil.example");  // not the engine
    // No snippet follows the last result, so the forward search ends with an empty string.
    EXPECT_EQ(found[4].snippet, "");

    EXPECT_EQ(destination("https://duckduckgo.com/l/?uddg=ftp%3A%2F%2Fx"), std::nullopt);
    // A subdomain counts as the engine as well: without a wrapped target the link gives nothing,
    // although it is a valid https address.
    EXPECT_EQ(destination("https://html.duckduckgo.com/l/?rut=1"), std::nullopt);
    EXPECT_EQ(destination("https://duckduckgo.com/l/"), std::nullopt);
    EXPECT_EQ(destination("https:///nohost"), std::nullopt);
    EXPECT_EQ(destination("mailto:me@example.com"), std::nullopt);
    EXPECT_EQ(*searchURL("bread & butter?"), "https://html.duckduckgo.com/html/?q=bread%20%26%20butter%3F");
}

// Result links that never close make the pattern backtrack with the cube of their length: the
// search gives up on them, and the results before them stand.
TEST(MobileBrowseForMe, UnclosedResultLinksEndTheSearch) {
    std::string unclosed;
    for (int i = 0; i < 1000; ++i) unclosed += R"(<a class="result__a" href="https://x.example/" )";
    EXPECT_TRUE(hits(unclosed).empty());
    // The good results come first, so they are already collected when the search gives up on the
    // unclosed tail.
    const auto found = hits(resultsPage + unclosed);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[4].url, "https://bread.example/again");
}

TEST(MobileBrowseForMe, PickOneHitASite) {
    std::vector<Hit> list{{"a", "https://www.a.example/1", ""}, {"b", "https://a.example/2", ""}, {"c", "https://A.example/3", ""},
                          {"d", "not a url", ""}, {"e", "https://b.example", ""}};
    EXPECT_EQ(pick(list, 10), (std::vector<Hit>{list[0], list[2], list[4]}));
    EXPECT_EQ(pick(list, 2), (std::vector<Hit>{list[0], list[2]}));
    EXPECT_TRUE(pick(list, 0).empty());
    EXPECT_EQ((Hit{"", "https://WWW.x.example", ""}).host(), "WWW.x.example");
}

TEST(MobileBrowseForMe, PromptAnswersAndLabels) {
    // The first source has no page text and falls back on its snippet. The second has a long text,
    // which is normalised and then cut to 450 characters: 11 for "Body text." with its line feed,
    // plus 439 of the x run.
    std::vector<Source> sources{
        {{"t1", "https://www.one.example/a", "the snippet"}, "One", "", std::nullopt},
        {{"t2", "https://two.example/b", ""}, "", "Body  text.\n\n" + std::string(500, 'x'), std::nullopt},
    };
    EXPECT_EQ(prompt("why?", sources, "English"),
              "Answer in English.\n\nQUESTION: why?\n\nWEB PAGES:\n<page 1 site=\"one.example\">\nOne\nthe snippet\n</page>\n"
              "<page 2 site=\"two.example\">\n\nBody text.\n" + std::string(439, 'x') + "\n</page>");
    EXPECT_EQ(prompt("q", {}, "de"), "Answer in de.\n\nQUESTION: q\n\nWEB PAGES:\n");

    // A point needs text and a section needs both a heading and text, so the first of each is
    // dropped. Follow-ups are trimmed, lose blanks and repeats that differ in case, and stop at
    // three, which leaves out Fourth.
    Answer messy{" Title ", {{" ", " t ", "  "}, {"\u2B50", "", " One sentence. "}}, {{"H", " "}, {" Head ", " Text "}},
                 {" More? ", "more?", "", "Other", "Third", "Fourth"}};
    EXPECT_EQ(messy.cleaned(), (Answer{"Title", {{"\u2B50", "", "One sentence."}}, {{"Head", "Text"}}, {"More?", "Other", "Third"}}));
    // A title and a follow-up are not enough: with no usable point or section, there is no answer.
    EXPECT_EQ((Answer{"T", {{"e", "t", " "}}, {{"", "x"}}, {"f"}}).cleaned(), std::nullopt);

    Answer fake = fakeAnswer("sourdough", sources);
    EXPECT_EQ(fake.title, "About sourdough");
    EXPECT_EQ(fake.points, (std::vector<Point>{{"\u2B50\uFE0F", "one.example", "One"}, {"\u2B50\uFE0F", "two.example", ""}}));
    EXPECT_EQ(fake.sections[0], (Section{"One", ""}));  // no snippet in place of empty text here
    EXPECT_EQ(fake.followUps, (std::vector<std::string>{"best sourdough", "sourdough for beginners"}));
    // With no sources the points and sections are empty, but the title and follow-ups are still
    // built from the query.
    EXPECT_EQ(fakeAnswer("x", {}), (Answer{"About x", {}, {}, {"best x", "x for beginners"}}));

    EXPECT_EQ(readingLabel(1), "Reading 1 web page");
    EXPECT_EQ(readingLabel(2), "Reading 2 web pages");
    EXPECT_EQ(readingLabel(0), "Reading 0 web pages");
}

TEST(MobileBrowseForMe, AddressesAndSelections) {
    EXPECT_EQ(tabAddress("pão de queijo?"), "morvane-browse:p%C3%A3o%20de%20queijo%3F");
    // The edit form leaves ã as a letter, while the tab form writes its two UTF-8 bytes as %C3%A3.
    // Both must decode to the same query.
    EXPECT_EQ(editAddress("pão de queijo?"), "morvane-edit:pão%20de%20queijo%3F");
    for (const char* query : {"pão de queijo?", "100% #1", ""}) {
        // The empty query matters here: it must come back as an empty string, not as no query.
        EXPECT_EQ(queryFromTabAddress(tabAddress(query)), query);
        EXPECT_EQ(queryFromEditAddress(editAddress(query)), query);
    }
    EXPECT_EQ(queryFromTabAddress("morvane-browse:%zz"), std::nullopt);
    // Each reader accepts its own scheme and refuses the other's, so the two kinds of address
    // cannot be mixed up.
    EXPECT_EQ(queryFromTabAddress(editAddress("a")), std::nullopt);
    EXPECT_EQ(queryFromEditAddress(tabAddress("a")), std::nullopt);

    // A single word over the limit is cut at 200 characters, since dropping the whole word would
    // leave nothing.
    EXPECT_EQ(queryFromSelection(std::string(250, 'w')), std::string(200, 'w'));
    EXPECT_EQ(queryFromSelection("a b"), "a b");
    EXPECT_EQ(queryFromSelection(" one\n\ttwo  three "), "one two three");
    // Words are added while they fit: 195 + 1 + 5 = 201 is one too many, so the text ends before
    // that word.
    EXPECT_EQ(queryFromSelection(std::string(195, 'a') + " bcdef g"), std::string(195, 'a'));  // a later shorter word is not tried
    EXPECT_EQ(queryFromSelection(" \n"), "");
}
