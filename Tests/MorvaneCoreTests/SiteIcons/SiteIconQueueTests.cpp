/*
 * Checks the queue that decides which site icons are fetched, in what order and how many at once.
 * Rows are offered with want, which tells whether their icon is waiting, running or newly queued;
 * next hands out one fetch while fewer than the cap are running; finished frees the place and
 * keeps that key from being queued again. A fetch is named by the row's site key, so rows that
 * share a key share one fetch.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/SiteIcons/SiteIconQueue.h"

using namespace morvane;
using Row = SiteIconQueue::Row;

namespace {

// Builds a row the queue can accept, with incognito and preset off; tests that need a refusal
// switch one of them on.
Row row(std::string url, std::optional<std::string> key, bool visible = true) {
    return Row{std::move(url), std::move(key), false, visible, false};
}

std::string originOf(const std::optional<SiteIconQueue::Fetch>& fetch) { return fetch ? fetch->origin.string() : "(none)"; }

}  // namespace

TEST(SiteIconQueue, KeysBelongToTheRowsOwnHost) {
    struct Case { Row row; std::optional<std::string> key; };
    // The "#" suffix is cut from the row's key, and what is left must name the host of the row's
    // address. A row that still carries the key of old.example after moving to new.example
    // therefore gets none.
    for (const auto& c : std::vector<Case>{
             {row("https://Example.com/docs/a", "example.com/docs#9a"), "example.com/docs"},
             {row("https://example.com:8443/a", "example.com:8443"), "example.com:8443"},
             {row("https://new.example/a", "old.example/a#9"), std::nullopt},
             {row("https://example.com/", std::nullopt), std::nullopt},
             {row("about:blank", "example.com"), std::nullopt},
         })
        EXPECT_EQ(SiteIconQueue::key(c.row), c.key) << c.row.url;
}

TEST(SiteIconQueue, OnScreenRowsFirstWithinTheCapAndEachKeyOnce) {
    // With a cap of two, a and b fill both places, and the two margin rows can only start after a
    // finish.
    SiteIconQueue queue(2);
    EXPECT_TRUE(queue.want(row("https://margin.example/", "margin.example", false)));
    EXPECT_TRUE(queue.want(row("https://a.example/", "a.example")));
    EXPECT_TRUE(queue.want(row("https://b.example/", "b.example")));
    EXPECT_TRUE(queue.want(row("https://late.example/", "late.example", false)));
    EXPECT_TRUE(queue.want(row("https://a.example/other", "a.example"))) << "waiting";
    EXPECT_EQ(originOf(queue.next()), "https://a.example/");
    EXPECT_EQ(originOf(queue.next()), "https://b.example/");
    EXPECT_EQ(queue.next(), std::nullopt) << "the cap is reached";
    EXPECT_TRUE(queue.want(row("https://a.example/", "a.example"))) << "running";
    queue.finished("a.example");
    EXPECT_FALSE(queue.want(row("https://a.example/", "a.example"))) << "fetched once, never again";
    // The late margin row comes on screen: it goes before the older margin row.
    EXPECT_TRUE(queue.want(row("https://late.example/", "late.example", true)));
    EXPECT_EQ(originOf(queue.next()), "https://late.example/");
    queue.finished("b.example");
    // Finishing a key that was never handed out is harmless to the rows still waiting.
    queue.finished("never.example");
    EXPECT_EQ(originOf(queue.next()), "https://margin.example/");
    EXPECT_EQ(queue.next(), std::nullopt);
}

TEST(SiteIconQueue, RefusesRowsWithNothingToFetchAndBuildsOrigins) {
    // The cap is wide enough that an empty next here means nothing was queued, not that the places
    // are full.
    SiteIconQueue queue(8);
    Row privateRow = row("https://a.example/", "a.example");
    privateRow.incognito = true;
    Row presetRow = row("https://a.example/", "a.example");
    presetRow.preset = true;
    EXPECT_FALSE(queue.want(privateRow));
    EXPECT_FALSE(queue.want(presetRow));
    EXPECT_FALSE(queue.want(row("https://a.example/", std::nullopt)));
    EXPECT_FALSE(queue.want(row("https://a.example/", "b.example")));
    EXPECT_FALSE(queue.want(row("ftp://a.example/", "a.example")));
    EXPECT_FALSE(queue.want(row("file:///tmp/a", "a.example")));
    EXPECT_EQ(queue.next(), std::nullopt) << "refused rows leave no trace";
    EXPECT_TRUE(queue.want(row("https://a.example/", "a.example"))) << "and may be offered again";
    EXPECT_EQ(originOf(queue.next()), "https://a.example/");

    // User info, query, fragment and the rest of the path are left out of the fetch; host, port
    // and first path segment stay. The key holds the segment decoded ("d x"), while the fetched
    // address has it encoded ("d%20x").
    EXPECT_TRUE(queue.want(row("HTTPS://User:pw@Docs.Example:8443/d%20x/page?q=1#f", "docs.example:8443/d x")));
    EXPECT_TRUE(queue.want(row("https://docs.example:8443/d%20x/other", "docs.example:8443/d x"))) << "shares the fetch";
    // The path starts with an empty segment, so this row has no section and its fetch goes to the
    // root of the host.
    EXPECT_TRUE(queue.want(row("https://docs.example:8443//d%20x/page", "docs.example:8443")));
    EXPECT_TRUE(queue.want(row("http://[::1]:8080/a/b", "[::1]:8080/a")));
    EXPECT_EQ(queue.next(), (SiteIconQueue::Fetch{"docs.example:8443/d x", *URL::parse("https://docs.example:8443/d%20x")}));
    EXPECT_EQ(originOf(queue.next()), "https://docs.example:8443/");
    EXPECT_EQ(originOf(queue.next()), "http://[::1]:8080/a");
    EXPECT_EQ(queue.next(), std::nullopt);
}
