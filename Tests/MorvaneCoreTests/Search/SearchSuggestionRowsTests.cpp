/*
 * Checks how typed text becomes a list of suggestion rows and how a chosen row becomes an address.
 * The engine's reply is parsed by completions, known sites are picked by siteMatches, and rows
 * merges both around the typed text under a limit. destination then turns a row, or bare text with
 * an optional kind, into the address to open, using the current MobileSearch. pageKey reduces
 * addresses to a common form, and starterRows offers queries when there is no history to draw on.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Search/TypedURL.h"

using namespace morvane;
using namespace morvane::MobileSuggestions;

namespace {

// Keeps the order of the rows, since most tests here are about which row comes first.
std::vector<std::string> texts(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.text);
    return out;
}

const std::vector<Site> sites{
    {"Example Domain", "https://www.example.com/", std::nullopt},
    {"The New York Times", "https://nytimes.com/", Place{"Today in ", "Work"}},
    {"Other", "https://exhibit.org/a", std::nullopt},
};

}  // namespace

// Blank text returns early: even with completions and sites at hand there is not so much as a
// typed row.
TEST(MobileSuggestionsRows, BlankTextGivesNothing) {
    std::vector<std::string> completions{"a", "b"};
    EXPECT_TRUE(rows("   \t", completions, sites, 8).empty());
}

// The typed row survives the smallest limit. With 2, the best host match goes above it; with 8,
// the second host match follows it and completions fill the five places left, so ex6 to ex8 are
// dropped.
TEST(MobileSuggestionsRows, LimitsCapSitesAndCompletions) {
    std::vector<std::string> completions{"ex1", "ex2", "ex3", "ex4", "ex5", "ex6", "ex7", "ex8"};
    EXPECT_EQ(texts(rows("ex", completions, sites, 1)), std::vector<std::string>{"ex"});
    EXPECT_EQ(texts(rows("ex", completions, sites, 2)), (std::vector<std::string>{"Example Domain", "ex"}));
    const auto eight = rows("ex", completions, sites, 8);
    EXPECT_EQ(texts(eight), (std::vector<std::string>{"Example Domain", "ex", "Other", "ex1", "ex2", "ex3", "ex4", "ex5"}));
    EXPECT_EQ(eight[0].kind, Row::Kind::site("https://www.example.com/"));
    EXPECT_EQ(eight[1].kind, Row::Kind::search());
    EXPECT_EQ(eight[3].typedPrefixLength, 2u);
}

// Typed words match the beginnings of title words in any order, so "york new" finds "The New York
// Times", but "ork" does not, as no word starts with it. A title match is a weaker guess than a
// host match and stays below the typed row.
TEST(MobileSuggestionsRows, TitleMatchesFollowTheTypedRow) {
    const auto list = rows("york new", {}, sites, 8);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "york new");
    EXPECT_EQ(list[1].text, "The New York Times");
    EXPECT_EQ(list[1].place, (Place{"Today in ", "Work"}));
    EXPECT_EQ(siteMatches("yor", sites).byTitle.size(), 1u);
    EXPECT_TRUE(siteMatches("ork", sites).byTitle.empty());
}

TEST(MobileSuggestionsRows, HostMatchingAndPageIdentity) {
    EXPECT_EQ(siteMatches("www.ex", sites).byHost.size(), 1u);
    EXPECT_EQ(siteMatches("ex", sites).byHost.size(), 2u);
    const std::vector<Site> twins{{"A", "https://www.a.example/x/", std::nullopt},
                                  {"B", "https://a.example/x", std::nullopt},
                                  {"C", "file:///a.example", std::nullopt},
                                  {"D", "about:a.example", std::nullopt}};
    const auto m = siteMatches("a.", twins);
    ASSERT_EQ(m.byHost.size(), 1u);
    EXPECT_EQ(m.byHost[0].title, "A");
    // A site without a title shows its host without "www.".
    const std::vector<Site> untitled{{"  \n", "https://www.untitled.example/", std::nullopt}};
    EXPECT_EQ(rows("untitled", {}, untitled, 8)[0].text, "untitled.example");
}

TEST(MobileSuggestionsRows, CompletionsDropCaseTwinsAndCountTypedPrefix) {
    // "WEATH" repeats the typed row in another case, "weather TODAY" repeats the trimmed entry
    // before it, and the empty one is skipped. "today" stays although it does not begin with the
    // typed text; its prefix length is then 0.
    std::vector<std::string> completions{"WEATH", " Weather today ", "weather TODAY", "", "today"};
    const auto list = rows("weath", completions, {}, 8);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"weath", "Weather today", "today"}));
    EXPECT_EQ(list[1].typedPrefixLength, 5u);
    EXPECT_EQ(rows("today", std::vector<std::string>{"Weather today"}, {}, 8)[1].typedPrefixLength, 0u);
    // Characters, not bytes, and equivalent spellings match.
    EXPECT_EQ(rows("cafe\xCC\x81", std::vector<std::string>{"Caf\xC3\xA9s near me"}, {}, 8)[1].typedPrefixLength, 4u);
    EXPECT_EQ(rows("example.com", {}, {}, 8)[0].kind, Row::Kind::address());
}

// The id is built from the kind as well as the text, so two sites with the same title stay apart
// in a list that tracks its rows by id.
TEST(MobileSuggestionsRows, RowIdentity) {
    Row a{Row::Kind::site("https://a/"), "A", 0, std::nullopt};
    Row b{Row::Kind::site("https://b/"), "A", 0, std::nullopt};
    Row c{Row::Kind::search(), "A", 0, std::nullopt};
    EXPECT_NE(a.id(), b.id());
    EXPECT_NE(a.id(), c.id());
    EXPECT_EQ(c.id(), "search|A");
}

// Any reply of an unexpected shape gives an empty list, not an error. The )]}' guard before the
// JSON is skipped, and entries that are not strings are left out. Types line up with completions
// by index: "b" is dropped as NAVIGATION, while "c", which has no type, is kept. Trimming and
// removing twins is left to rows.
TEST(MobileSuggestionsCompletions, ReadsTheEnginesShapes) {
    struct Case { std::string body; std::vector<std::string> expected; };
    for (const auto& c : std::vector<Case>{
             {R"(["we",["weather","web"]])", {"weather", "web"}},
             {R"()]}')" R"(["we",["weather","web"]])", {"weather", "web"}},
             {R"({"q":"we"})", {}},
             {R"(["we","weather"])", {}},
             {R"(["we"])", {}},
             {"not json", {}},
             {"", {}},
             {R"(["we",["weather",3,null,"web"]])", {"weather", "web"}},
             {R"(["we",["a","b","c"],[],[],{"google:suggesttype":["QUERY","NAVIGATION"]}])", {"a", "c"}},
             {R"(["we",["a","b"],[],[],{"google:suggesttype":["QUERY",1]}])", {"a", "b"}},
             {R"(["we",["a","b"],[],[],"x"])", {"a", "b"}},
             {R"(["we",[" a ","a"]])", {" a ", "a"}},
         }) {
        EXPECT_EQ(completions(c.body), c.expected) << c.body;
    }
}

TEST(MobileSuggestionsDestination, AddressesSearchesAndBrowsing) {
    // An explicit address kind wins over what the text looks like, so the space does not turn it
    // into a search; without a kind the same text is searched.
    EXPECT_EQ(destination("a b.example", MobileSearch::google, Row::Kind::address(), false), "https://a b.example");
    EXPECT_EQ(destination("a b.example", MobileSearch::google, std::nullopt, false), "https://www.google.com/search?q=a%20b.example");
    EXPECT_EQ(destination(" example.com ", MobileSearch::google, std::nullopt, false), "https://example.com");
    EXPECT_EQ(destination("a b?", MobileSearch::google, std::nullopt, true), "morvane-browse:a%20b%3F");
    // Given text and a site kind, the text is searched. Only the overload that takes a whole Row
    // opens the site's own address, and it does so even when browsing is on.
    EXPECT_EQ(destination("x", MobileSearch::google, Row::Kind::site("https://s/"), false), "https://www.google.com/search?q=x");
    MobileSearch custom{MobileSearchEngine::google, " https://find.example/?q=%s "};
    EXPECT_EQ(destination("a&b", custom, std::nullopt, false), "https://find.example/?q=a%26b");
    Row site{Row::Kind::site("https://open.example/page"), "Page", 0, std::nullopt};
    EXPECT_EQ(destination(site, MobileSearch::google, true), "https://open.example/page");
    Row search{Row::Kind::search(), "cats", 0, std::nullopt};
    EXPECT_EQ(destination(search, MobileSearch::duckduckgo, false), "https://duckduckgo.com/?q=cats");
}

TEST(MobileSuggestionsPageKey, KeysAPage) {
    EXPECT_EQ(pageKey("https://www.Example.com/a//"), "example.com/a");
    EXPECT_EQ(pageKey("https://www.example.com/a//?x=1"), "example.com/a?x=1");
    EXPECT_EQ(pageKey("http://example.com/"), "example.com");
    EXPECT_EQ(pageKey("about:blank"), "about:blank");
    EXPECT_EQ(pageKey("not a url"), "not a url");
}

// A count above zero or either flag is enough to suppress the starters. Otherwise they come in
// their fixed order, cut to the limit, and a limit of 9 still gives the four that exist.
TEST(MobileSuggestionsStarters, OnlyForANewUser) {
    EXPECT_TRUE(starterRows(1, false, false, 4).empty());
    EXPECT_TRUE(starterRows(0, true, false, 4).empty());
    EXPECT_TRUE(starterRows(0, false, true, 4).empty());
    EXPECT_EQ(texts(starterRows(0, false, false, 2)), (std::vector<std::string>{starterQueries[0], starterQueries[1]}));
    EXPECT_EQ(starterRows(0, false, false, 9).size(), 4u);
    EXPECT_EQ(starterQueries[0], "how do i make my boss like me");
}
