/*
 * Pins the exact addresses, labels and identifiers that the desktop and mobile search types
 * produce. Text goes out through searchURL and suggestURL, which escape it by different rules, and
 * comes back through queryFromResultsURL, which recovers the words from a results page.
 * MobileSearch pairs an engine with an optional custom template; a valid template takes over the
 * results address, the label and the reading back, and turns suggestions off. Most checks are
 * tables of cases, with the input streamed into the failure message so that a failing row can be
 * found.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Search/MobileSearchChoice.h"
#include "MorvaneCore/Search/SearchEngine.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"

using namespace morvane;

// Raw values are lower case and matched exactly, so "Google" is refused while the display label
// keeps its capital. Stored settings depend on these strings, and the order of allCases is part of
// the contract because the labels are compared as a sequence.
TEST(SearchEngine, RawValuesAreExactAndOrdered) {
    EXPECT_EQ(searchEngineFromRaw("Google"), std::nullopt);
    EXPECT_EQ(searchEngineFromRaw("google"), SearchEngine::google);
    std::vector<std::string> labels;
    for (auto e : SearchEngines::allCases) labels.emplace_back(label(e));
    EXPECT_EQ(labels, (std::vector<std::string>{"Google", "DuckDuckGo", "Bing", "Kagi", "Startpage"}));
    // Startpage is the one engine in this extra list, so adding another engine there has to be a
    // deliberate change here too.
    EXPECT_EQ(SearchEngines::beyondChromium, std::vector<SearchEngine>{SearchEngine::startpage});
    nlohmann::json j = SearchEngine::kagi;
    EXPECT_EQ(j, "kagi");
    EXPECT_EQ(j.get<SearchEngine>(), SearchEngine::kagi);
    // Reading JSON throws on an unknown raw value, where searchEngineFromRaw returns nullopt. Code
    // that decodes settings must be ready for the exception.
    EXPECT_ANY_THROW(nlohmann::json("Kagi").get<SearchEngine>());
}

// Both encoders escape "+", "&" and the space, which would otherwise change the query: a bare "+"
// would read as a space and a bare "&" would start a new parameter. They differ on punctuation
// such as "-", which stays in a results address but becomes %2D in a suggestion address.
TEST(SearchEngine, ResultsAndSuggestionEncodingsDiffer) {
    EXPECT_EQ(searchURL(SearchEngine::google, "a+b&c d"), "https://www.google.com/search?q=a%2Bb%26c%20d");
    EXPECT_EQ(searchURL(SearchEngine::startpage, "x"), "https://www.startpage.com/sp/search?query=x");
    EXPECT_EQ(suggestURL(SearchEngine::google, "a-b")->absoluteString(),
              "https://www.google.com/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=a%2Db");
    EXPECT_EQ(searchURL(SearchEngine::google, "a-b"), "https://www.google.com/search?q=a-b");
}

// The mobile list is a separate enum with its own order: Bing comes before DuckDuckGo here, the
// reverse of the desktop list, and Ecosia and Perplexity are added. An index into one list must
// not be used with the other.
TEST(MobileSearchEngine, RawValuesAndOrder) {
    EXPECT_EQ(mobileSearchEngineFromRaw("Google"), std::nullopt);
    EXPECT_EQ(mobileSearchEngineFromRaw("google"), MobileSearchEngine::google);
    std::vector<std::string> labels;
    for (auto e : MobileSearchEngines::allCases) labels.emplace_back(label(e));
    EXPECT_EQ(labels, (std::vector<std::string>{"Google", "Bing", "DuckDuckGo", "Ecosia", "Perplexity", "Kagi", "Startpage"}));
}

// "=" and "?" pass through unescaped, since inside a query value they do not end it: "a&b+c d=e?f"
// becomes "a%26b%2Bc%20d=e?f". An accented letter is escaped byte by byte, so "é" gives the two
// UTF-8 bytes %C3%A9. Startpage names its parameter query where the other engines use q.
TEST(MobileSearchEngine, ResultsAddresses) {
    struct Case { MobileSearchEngine engine; std::string query, expected; };
    for (const auto& c : std::vector<Case>{
             {MobileSearchEngine::google, "a&b+c d=e?f", "https://www.google.com/search?q=a%26b%2Bc%20d=e?f"},
             {MobileSearchEngine::bing, "x y", "https://www.bing.com/search?q=x%20y"},
             {MobileSearchEngine::duckduckgo, "x", "https://duckduckgo.com/?q=x"},
             {MobileSearchEngine::ecosia, "a&b", "https://www.ecosia.org/search?q=a%26b"},
             {MobileSearchEngine::perplexity, "é", "https://www.perplexity.ai/search?q=%C3%A9"},
             {MobileSearchEngine::kagi, "x", "https://kagi.com/search?q=x"},
             {MobileSearchEngine::startpage, "x", "https://www.startpage.com/sp/search?query=x"},
         }) {
        EXPECT_EQ(searchURL(c.engine, c.query), c.expected) << rawValue(c.engine);
    }
    // Text that is not UTF-8 cannot be encoded and goes in as it is.
    EXPECT_EQ(searchURL(MobileSearchEngine::google, "a\xff"), "https://www.google.com/search?q=a\xff");
}

// Punctuation is escaped strictly here: "." becomes %2E and "_" becomes %5F. The position of the
// query differs by engine, first for Ecosia and last for DuckDuckGo, and the whole address is
// compared, so the parameter order counts. Perplexity has no suggestion address and gives nullopt.
TEST(MobileSearchEngine, SuggestionAddresses) {
    EXPECT_EQ(suggestURL(MobileSearchEngine::ecosia, "two words")->absoluteString(), "https://ac.ecosia.org/autocomplete?q=two%20words&type=list");
    EXPECT_EQ(suggestURL(MobileSearchEngine::perplexity, "x"), std::nullopt);
    EXPECT_EQ(suggestURL(MobileSearchEngine::bing, "a.b")->absoluteString(), "https://api.bing.com/osjson.aspx?query=a%2Eb");
    EXPECT_EQ(suggestURL(MobileSearchEngine::duckduckgo, "a_b")->absoluteString(), "https://duckduckgo.com/ac/?type=list&q=a%5Fb");
    EXPECT_EQ(suggestURL(MobileSearchEngine::kagi, "q")->absoluteString(), "https://kagi.com/api/autosuggest?q=q");
    EXPECT_EQ(suggestURL(MobileSearchEngine::startpage, "q")->absoluteString(), "https://www.startpage.com/osuggestions?q=q");
    // Letters of any script stay letters; the address carries them escaped.
    EXPECT_EQ(suggestURL(MobileSearchEngine::google, "café~")->absoluteString(),
              "https://www.google.com/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=caf%C3%A9%7E");
    // Bad UTF-8 gives no suggestion address at all, unlike the results address, which still
    // carries the raw bytes. A search must go somewhere, but suggestions can be left out.
    EXPECT_EQ(suggestURL(MobileSearchEngine::google, "a\xff"), std::nullopt);
    // The engine under a custom template is only a fallback. Its suggestions are not used, so text
    // typed for the custom site is not sent to Google for completions.
    MobileSearch custom{MobileSearchEngine::google, "https://find.example/?q=%s"};
    EXPECT_EQ(custom.suggestURL("x"), std::nullopt);
    EXPECT_TRUE(MobileSearch::google.suggestURL("x").has_value());
}

TEST(MobileSearch, TemplateCheck) {
    struct Case { std::string text; bool valid; };
    for (const auto& c : std::vector<Case>{
             {"  https://find.example/?q=%s\t", true},
             {"https://find.example/%s/%s", false},
             {"https://find.example/", false},
             {"http://find.example/?q=%s", false},
             {"HTTPS://find.example/?q=%s", true},
             {"https:///?q=%s", false},
             {"https://find example/?q=%s", false},
             {"%s", false},
         }) {
        EXPECT_EQ(MobileSearch::isValidTemplate(c.text), c.valid) << c.text;
    }
}

// The constructor drops a template that fails the check, so the value becomes equal to the plain
// engine instead of carrying a bad address around. Here http instead of https is enough for Bing
// to take over the address and the label.
TEST(MobileSearch, InvalidTemplateFallsBackToTheEngine) {
    MobileSearch search{MobileSearchEngine::bing, "http://find.example/?q=%s"};
    EXPECT_EQ(search.customTemplate, std::nullopt);
    EXPECT_EQ(search, MobileSearch::bing);
    EXPECT_EQ(search.searchURL("x"), "https://www.bing.com/search?q=x");
    EXPECT_EQ(search.label(), "Bing");
    EXPECT_NE(MobileSearch::google, MobileSearch::bing);
    EXPECT_EQ(MobileSearch{}, MobileSearch::google);
}

TEST(MobileSearch, CustomTemplateAddressAndLabel) {
    // Placeholders are counted as plain text, so the "%s" inside "%s1" counts as a second one and
    // the template is dropped.
    MobileSearch search{MobileSearchEngine::google, " https://www.find.example/s?q=%s&x=%s1 "};
    EXPECT_EQ(search.customTemplate, std::nullopt);  // two placeholders
    MobileSearch custom{MobileSearchEngine::google, " https://www.find.example/s?q=%s "};
    // The surrounding spaces of the template are gone, and "é" stays as typed, while the built-in
    // engines would send %C3%A9. "&" and "+" are still escaped, so they cannot split the
    // parameter.
    EXPECT_EQ(custom.searchURL("a b&c+d-é"), "https://www.find.example/s?q=a%20b%26c%2Bd-é");
    EXPECT_EQ(custom.label(), "find.example");
    EXPECT_NE(custom, MobileSearch::google);
    // A template is only kept when valid, so "Custom" shows for a host-less parse only in
    // values built around the check, such as a decoded setting.
    MobileSearch raw;
    raw.customTemplate = "not an address %s";
    EXPECT_EQ(raw.label(), "Custom");
}

// Host, path and parameter must all fit the engine. Google is accepted under country domains and
// in any letter case, but "notgoogle.com" shows that the name must be a whole host label.
// Parameter names are case sensitive, so "Q" is not "q". A "+" reads as a space, so "+%20+"
// decodes to blanks and counts as no query, as do a missing value and a malformed escape such as
// "%zz". With udm=50 a Google page gives nothing even though q is present, while udm=14 or a bare
// udm is ignored.
TEST(MobileSearch, ReadsQueriesBackFromResultsPages) {
    struct Case { MobileSearchEngine engine; std::string address; std::optional<std::string> query; };
    for (const auto& c : std::vector<Case>{
             {MobileSearchEngine::google, "https://www.google.com/search?q=cats&udm=50", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/search?udm=14&q=cats", "cats"},
             {MobileSearchEngine::google, "https://www.google.com/search?udm&q=cats", "cats"},
             {MobileSearchEngine::google, "https://google.co.uk/search?q=a+b", "a b"},
             {MobileSearchEngine::google, "https://WWW.Google.DE/search?q=x", "x"},
             {MobileSearchEngine::google, "https://google.com/search?q=x", "x"},
             {MobileSearchEngine::google, "https://notgoogle.com/search?q=x", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/webhp?q=x", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/search?Q=x", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/search?q", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/search?q=+%20+", std::nullopt},
             {MobileSearchEngine::google, "https://www.google.com/search?q=%zz", std::nullopt},
             {MobileSearchEngine::duckduckgo, "https://html.duckduckgo.com/html/?q=two+words", "two words"},
             {MobileSearchEngine::duckduckgo, "https://duckduckgo.com?q=x", "x"},
             {MobileSearchEngine::duckduckgo, "https://duckduckgo.com/html?q=x", "x"},
             {MobileSearchEngine::duckduckgo, "https://html.duckduckgo.com/lite/?q=two+words", std::nullopt},
             {MobileSearchEngine::duckduckgo, "https://www.duckduckgo.com/?q=x", std::nullopt},
             {MobileSearchEngine::bing, "https://bing.com/search?q=x", "x"},
             {MobileSearchEngine::ecosia, "https://ecosia.org/search?q=x", std::nullopt},
             {MobileSearchEngine::ecosia, "https://www.ecosia.org/search?q=x", "x"},
             {MobileSearchEngine::perplexity, "https://www.perplexity.ai/search?q=%C3%A9", "é"},
             {MobileSearchEngine::kagi, "https://www.kagi.com/search?q=x", std::nullopt},
             {MobileSearchEngine::startpage, "https://startpage.com/sp/search?q=x&query=y", "y"},
             {MobileSearchEngine::startpage, "https://www.startpage.com/sp/search?q=x", std::nullopt},
             {MobileSearchEngine::google, "not an address", std::nullopt},
         }) {
        // Without a template the member must agree with the free function, so each row runs
        // through both.
        EXPECT_EQ(queryFromResultsURL(c.engine, c.address), c.query) << c.address;
        EXPECT_EQ(MobileSearch{c.engine}.queryFromResultsURL(c.address), c.query) << c.address;
    }
}

// The template works as a pattern around the placeholder. When %s comes last, the value runs up to
// the next "&" or "#", so "two+words#top" gives "two words".
TEST(MobileSearch, ReadsQueriesBackThroughATemplate) {
    MobileSearch open{MobileSearchEngine::google, "https://find.example/s?q=%s"};
    EXPECT_EQ(open.queryFromResultsURL("https://find.example/s?q=two+words#top"), "two words");
    EXPECT_EQ(open.queryFromResultsURL("https://find.example/s?q=a%26b&page=2"), "a&b");
    // Once a template is set, results pages of the underlying engine are no longer recognised.
    EXPECT_EQ(open.queryFromResultsURL("https://www.google.com/search?q=x"), std::nullopt);
    // Text after the placeholder must be found in the address as well, so leaving out "/results"
    // gives nothing, while a query string after it does no harm. A lone "+" decodes to a blank and
    // is refused.
    MobileSearch closed{MobileSearchEngine::google, "https://find.example/s/%s/results"};
    EXPECT_EQ(closed.queryFromResultsURL("https://find.example/s/a%20b/results?x=1"), "a b");
    EXPECT_EQ(closed.queryFromResultsURL("https://find.example/s/a%20b"), std::nullopt);
    EXPECT_EQ(closed.queryFromResultsURL("https://find.example/s/+/results"), std::nullopt);
}

// The eight entries are the seven mobile engines followed by Custom. Asking for the browse entry
// puts it first and moves the engines down by one, so a picker should select by id and not by
// position.
TEST(MobileSearchChoice, PickerEntries) {
    auto plain = MobileSearchChoice::all(false);
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain.front().label(), "Google");
    EXPECT_EQ(plain.back().label(), "Custom");
    EXPECT_EQ(plain.back().id(), "custom");
    auto withBrowse = MobileSearchChoice::all(true);
    ASSERT_EQ(withBrowse.size(), 9u);
    EXPECT_EQ(withBrowse.front().id(), "browse-for-me");
    EXPECT_EQ(withBrowse.front().label(), "Browse for Me");
    EXPECT_EQ(withBrowse[1].id(), "google");
    // Two choices are equal only when both the kind and the engine match.
    EXPECT_EQ(MobileSearchChoice::forEngine(MobileSearchEngine::kagi), MobileSearchChoice::forEngine(MobileSearchEngine::kagi));
    EXPECT_NE(MobileSearchChoice::forEngine(MobileSearchEngine::kagi), MobileSearchChoice::forEngine(MobileSearchEngine::bing));
    EXPECT_NE(MobileSearchChoice::custom(), MobileSearchChoice::browseForMe());
}

// Decoding is all or nothing: "a%2" ends inside an escape, and "%FF" is a well-formed escape whose
// byte is not valid UTF-8. Both give nullopt, not a partly decoded text.
TEST(SearchQueryEncoding, PercentDecodingRefusesMalformedText) {
    EXPECT_EQ(SearchQueryEncoding::removingPercentEncoding("a%20b"), "a b");
    EXPECT_EQ(SearchQueryEncoding::removingPercentEncoding("a%2"), std::nullopt);
    EXPECT_EQ(SearchQueryEncoding::removingPercentEncoding("%FF"), std::nullopt);
    // A path segment must escape "?" and "#", which would end the path, and "%" itself, so that
    // decoding gives back the same text.
    EXPECT_EQ(SearchQueryEncoding::urlPath("a b?#;%"), "a%20b%3F%23%3B%25");
}
