/*
 * Checks how the command bar completes typed text from pages the user has typed before, and where
 * a typed address opens. Page::make reduces an address to a site and a comparable address, and
 * lead uses these with the typed counts to choose a site and then a page on it. TypedDestination
 * is separate and depends on just a flag and two space ids.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/TypedCompletion.h"

using namespace morvane;
using namespace morvane::TypedCompletion;

namespace {

// Page::make returns an optional that is dereferenced unchecked, so each address passed here must
// be a valid web address.
std::vector<Page> pages(std::initializer_list<std::pair<const char*, std::int64_t>> typed) {
    std::vector<Page> out;
    for (const auto& [url, count] : typed) out.push_back(*Page::make(url, count));
    return out;
}

TEST(TypedCompletion, PagesAndKeys) {
    const auto page = Page::make("https://WWW.GitHub.com:8443/Org/", 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->site, "github.com:8443");
    EXPECT_EQ(page->address, "github.com:8443/Org");
    EXPECT_FALSE(Page::make("mailto:a@b.example", 1));
    EXPECT_FALSE(Page::make("not an address", 1));
    EXPECT_FALSE(Page::make("file:///tmp/x", 1));
    EXPECT_EQ(key("https://example.com"), "https://example.com/");
    EXPECT_EQ(key("https://example.com?q=1"), "https://example.com/?q=1");
    EXPECT_EQ(key("https://example.com/a"), "https://example.com/a");
    EXPECT_EQ(key("no address"), "no address");
}

TEST(TypedCompletion, LeadPicksTheBestSiteThenItsShortestPage) {
    // Counts are added up per site: github.com has 9 + 1 = 10 and gitlab.com 3, so "gi" leads to
    // GitHub. Its home page wins over the repo typed 9 times because it is shorter.
    const auto typed = pages({{"https://github.com/org/repo", 9}, {"https://www.github.com/", 1}, {"https://gitlab.com/a", 1},
                              {"https://gitlab.com/b", 1}, {"https://gitlab.com/c", 1}, {"https://gist.example/", 0}});
    EXPECT_EQ(lead("gi", typed), (Lead{"https://www.github.com/", "github.com"}));
    EXPECT_EQ(lead("WWW.Git", typed), (Lead{"https://www.github.com/", "www.github.com"}));
    EXPECT_EQ(lead("gitl", typed), (Lead{"https://gitlab.com/a", "gitlab.com/a"}));
    for (const char* none : {"g", "www.g", "github.com", "github.com/", "git hub", "gis", "github.com/org/repo/x", "zz"})
        EXPECT_EQ(lead(none, typed), std::nullopt) << none;
    // Totals 3 against 4: the site typed more in all wins; on equal totals text order decides.
    const auto sums = pages({{"https://aa.example/1", 1}, {"https://aa.example/2", 1}, {"https://aa.example/3", 1}, {"https://ab.example/x", 4}});
    EXPECT_EQ(lead("a", sums), std::nullopt);
    EXPECT_EQ(lead("aa", sums)->url, "https://aa.example/1");
    EXPECT_EQ(lead("a.", sums), std::nullopt);
    EXPECT_EQ(lead("ab", sums)->url, "https://ab.example/x");
    const auto even = pages({{"https://ab.example/x", 2}, {"https://aa.example/y", 2}});
    // An accented letter made of two code points gives no lead, just as the single letter "a"
    // below gives none.
    EXPECT_EQ(lead("a\u0301", even), std::nullopt);
    EXPECT_EQ(lead("a", even), std::nullopt);
    auto tie = pages({{"https://ab.example/x", 2}, {"https://ac.example/y", 2}});
    EXPECT_EQ(lead("ab", tie)->url, "https://ab.example/x");
    // Completion can start in the middle of a port number.
    EXPECT_EQ(lead("localhost:30", pages({{"http://localhost:3000/app", 1}}))->completion, "localhost:3000/app");
}

// The flag wins over the space, so a selected tab is reused even when another space is given. A
// missing space or the focused one means a new tab there; a different one is routed, and spaceFor
// then returns it instead of the focused space.
TEST(TypedDestination, SelectedTabNewTabOrRoutedSpace) {
    const UUID focused = UUID::random();
    const UUID other = UUID::random();
    EXPECT_EQ(TypedDestination::of(true, other, focused).kind, TypedDestination::Kind::selectedTab);
    EXPECT_EQ(TypedDestination::of(false, focused, focused).kind, TypedDestination::Kind::newTab);
    EXPECT_EQ(TypedDestination::of(false, std::nullopt, focused).kind, TypedDestination::Kind::newTab);
    const auto routed = TypedDestination::of(false, other, focused);
    EXPECT_EQ(routed, (TypedDestination{TypedDestination::Kind::routed, other}));
    EXPECT_EQ(routed.spaceFor(focused), other);
    EXPECT_EQ(TypedDestination::of(false, std::nullopt, focused).spaceFor(focused), focused);
}

}  // namespace
