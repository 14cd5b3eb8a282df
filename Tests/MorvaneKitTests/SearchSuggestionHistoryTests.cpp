/*
 * Checks how visited pages are grouped, matched against typed text and ranked. Visits are grouped
 * into pages by a display key, and suggest normalises the text, picks at most one inline
 * completion and lists the other matching pages up to a limit. The tests pass small hand-made
 * histories in and compare exact texts, addresses and order; tier, display and siteName are also
 * called directly.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Search/HistorySuggestions.h"

using namespace morvane;
using namespace morvane::HistorySuggestions;
using namespace std::chrono_literals;

namespace {

// A larger number of minutes is a later visit, which is all the tests need to tell recency apart.
Date at(int minutes) { return Date{} + std::chrono::minutes(minutes); }

// Keeps the order of the pages, so a comparison with a list also checks the ranking.
std::vector<std::string> displays(const std::vector<Page>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages) out.push_back(p.display);
    return out;
}

}  // namespace

TEST(HistorySuggestions, TextsThatNormaliseToNothing) {
    const std::vector<Visit> visits{{"https://example.com/", "Example", at(1)}};
    for (std::string text : {"", " \t ", "https://", "http://", "www.", "https://http://www."}) {
        EXPECT_EQ(suggest(text, visits, 5), Result{}) << text;
    }
}

TEST(HistorySuggestions, DisplayKeysGroupOnePage) {
    const std::vector<Visit> visits{
        {"http://www.example.com/a/", "", at(1)},
        {"https://example.com/a#top", "A", at(3)},
        {"https://EXAMPLE.com/a", "Later title", at(2)},
        {"https://example.com:443/a", "", at(1)},
        {"https://example.com/a?x=1", "", at(1)},
        {"https://example.com/a?", "", at(1)},
        {"file:///a", "", at(1)},
        {"about:blank", "", at(1)},
        {"", "", at(1)},
    };
    const auto grouped = pages(visits);
    EXPECT_EQ(displays(grouped), (std::vector<std::string>{"example.com/a", "example.com:443/a", "example.com/a?x=1"}));
    EXPECT_EQ(grouped[0].visits, 4);
    // The visit at minute 3 supplies the address, title and time, though it is neither first nor
    // last in the list.
    EXPECT_EQ(grouped[0].url, "https://example.com/a#top");
    EXPECT_EQ(grouped[0].title, "A");
    EXPECT_EQ(grouped[0].lastVisit, at(3));
    EXPECT_EQ(grouped[1].host, "example.com:443");
    // Just one trailing slash is dropped, so a doubled one leaves a slash behind.
    EXPECT_EQ(display("https://www.a.b//"), "a.b/");
    EXPECT_EQ(display("https://a.b/"), "a.b");
}

TEST(HistorySuggestions, CompletesAHostKeepingWhatWasTyped) {
    const std::vector<Visit> visits{{"https://github.com/", "GitHub", at(1)}, {"https://github.com/x", "", at(2)}};
    auto r = suggest("Git", visits, 5);
    ASSERT_TRUE(r.completion);
    // The typed letters stay as they are and only the rest is added: "Git" plus "hub.com".
    EXPECT_EQ(r.completion->text, "Github.com");
    EXPECT_EQ(r.completion->url, "https://github.com/");
    EXPECT_EQ(r.completion->title, "GitHub");
    // The front page and /x have one visit each; a host completion counts both.
    EXPECT_EQ(r.completion->visits, 2);
    EXPECT_EQ(displays(r.pages), std::vector<std::string>{"github.com/x"});  // the front page is not listed again

    // The needle here is just "g", yet the completion must extend the whole typed text, prefix
    // included.
    r = suggest("HTTPS://WWW.g", visits, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "HTTPS://WWW.github.com");
    // The limit caps the list of pages, not the completion.
    EXPECT_EQ(suggest("g", visits, 0).pages.size(), 0u);
    EXPECT_TRUE(suggest("g", visits, 0).completion);
}

TEST(HistorySuggestions, HostEqualToTheNeedle) {
    // With the whole host typed and its front page in the history there is nothing to complete, so
    // the page is listed instead.
    const std::vector<Visit> withRoot{{"https://news.site/", "News", at(1)}};
    auto r = suggest("news.site", withRoot, 5);
    EXPECT_FALSE(r.completion);
    EXPECT_EQ(displays(r.pages), std::vector<std::string>{"news.site"});

    // Without a visit to the front page the completion offers it anyway, with an address built
    // from the host and siteName as its title.
    const std::vector<Visit> noRoot{{"https://news.site/today", "", at(1)}};
    r = suggest("news.site", noRoot, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "news.site");
    EXPECT_EQ(r.completion->url, "https://news.site/");
    EXPECT_EQ(r.completion->title, "News");

    // A longer host still completes when the needle is itself a visited host: "ab.c" becomes
    // "ab.cd", which has two visits.
    const std::vector<Visit> longer{{"https://ab.c/", "", at(1)}, {"https://ab.cd/1", "", at(1)}, {"https://ab.cd/2", "", at(1)}};
    r = suggest("ab.c", longer, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "ab.cd");
    EXPECT_EQ(r.completion->title, "Ab");
}

TEST(HistorySuggestions, PathMode) {
    // A slash in the needle switches from completing hosts to completing pages. The page docs/a
    // wins with two visits over Docs/B, whose single visit is later.
    const std::vector<Visit> visits{
        {"https://site.com/", "", at(1)},
        {"https://site.com/docs", "", at(1)},
        {"https://site.com/docs/a", "", at(1)}, {"https://site.com/docs/a", "", at(2)},
        {"https://site.com/Docs/B", "", at(5)},
    };
    auto r = suggest("site.com/", visits, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "site.com/docs/a");
    // The page equal to the needle is skipped in favour of a longer one; for docs/a there is no
    // longer one, hence no completion below.
    r = suggest("site.com/docs", visits, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "site.com/docs/a");
    EXPECT_FALSE(suggest("site.com/docs/a", visits, 5).completion);
    // Upper case in a path cannot be reached by a lower-cased needle.
    r = suggest("site.com/Docs/", visits, 5);
    ASSERT_TRUE(r.completion);
    EXPECT_EQ(r.completion->text, "site.com/Docs/a");
    // The text keeps the typed "Docs/", while the address is the recorded one in lower case.
    EXPECT_EQ(r.completion->url, "https://site.com/docs/a");
}

TEST(HistorySuggestions, TiersAndOrder) {
    const std::vector<Visit> visits{
        {"https://a.example/weather", "Rain Forecast", at(1)},
        {"https://b.example/", "The weather report", at(2)},
        {"https://b.example/", "", at(3)},
        {"https://c.example/", "Stormweather", at(9)},
        {"https://d.example/", "!!! ???", at(9)},
    };
    // The match at the start of a title word comes first, on the page with two visits. The other
    // two hold the needle inside a word or in the path, and the later visit goes first.
    EXPECT_EQ(displays(suggest("weather", visits, 5).pages), (std::vector<std::string>{"b.example", "c.example", "a.example/weather"}));
    const auto spaced = suggest("weather report", visits, 5);
    EXPECT_FALSE(spaced.completion);
    EXPECT_EQ(displays(spaced.pages), std::vector<std::string>{"b.example"});
    EXPECT_EQ(displays(suggest("d.ex", visits, 5).pages), std::vector<std::string>{});  // completed, so not listed
    // The two b.example visits are one page, so index 3 is d.example. Tier 0 is the best: the host
    // starts with the needle.
    EXPECT_EQ(tier(pages(visits)[3], "d"), 0);
}

TEST(HistorySuggestions, CharactersAndCanonicalEquivalence) {
    // The title holds a precomposed e-acute; the typed text its decomposed spelling.
    const std::vector<Visit> visits{{"https://cafe.example/", "Caf\xC3\xA9 M\xC3\xBCller", at(1)}};
    // Both spellings must compare equal, or text typed with a combining accent would miss the
    // title.
    EXPECT_EQ(suggest("cafe\xCC\x81", visits, 5).pages.size(), 1u);
    EXPECT_EQ(suggest("mu\xCC\x88", visits, 5).pages.size(), 1u);
    // "e" alone is not the character e-acute.
    EXPECT_EQ(tier(pages(visits)[0], "caf\xC3\xA9 m"), 1);
    // Host and display are "x.y", so only the title could match, and its fourth character is
    // e-acute, not "e". No value means no match at all.
    EXPECT_FALSE(tier(Page{"u", "Cafe\xCC\x81", 1, {}, "x.y", "x.y"}, "cafe").has_value());
}

TEST(HistorySuggestions, SiteNames) {
    // The name is the label before the last one with its first character in upper case, so "co.uk"
    // gets no special treatment. A host without a dot keeps its port, and a text with no labels
    // comes back unchanged.
    EXPECT_EQ(siteName("news.bbc.co.uk"), "Co");
    EXPECT_EQ(siteName("localhost:8080"), "Localhost:8080");
    EXPECT_EQ(siteName("github.com"), "Github");
    EXPECT_EQ(siteName("\xC3\xA9t\xC3\xA9.fr"), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(siteName("..."), "...");
}
