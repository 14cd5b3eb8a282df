#include <gtest/gtest.h>

#include "MorvaneCore/Links/LinkSummaryCache.h"
#include "MorvaneCore/Links/LinkSummaryCard.h"

using namespace morvane;

TEST(LinkSummaryCardLayout, SitsBesideTheLinkInsideTheScreen) {
    const Rect screen{0, 0, 1000, 800};
    const Size card{300, 200};
    struct Case {
        std::optional<Rect> link;
        Point pointer;
        Point origin;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, {500, 400}, {473, 184}},           // above a 40 x 20 box round the pointer
             {Rect{100, 300, 80, 18}, {}, {93, 94}},           // above the link
             {Rect{100, 100, 80, 18}, {}, {93, 124}},          // too near the top: below it
             {Rect{900, 300, 80, 18}, {}, {692, 94}},          // pushed left, 8 points in
             {Rect{100.4, 300.5, 80, 18}, {}, {93, 95}},       // halves away from zero
         })
        EXPECT_EQ(LinkSummaryCardLayout::origin(card, c.link, c.pointer, screen), c.origin);
    EXPECT_EQ(LinkSummaryCardLayout::origin({2000, 2000}, Rect{100, 300, 80, 18}, {}, screen), (Point{-1008, -1208}));
}

TEST(LinkSummaryShare, WritesEmojiLinesAndTheAddress) {
    struct Case {
        const char* symbol;
        const char* emoji;
    };
    for (const auto& c : std::vector<Case>{
             {"chart.bar.fill", "\U0001F4CA"},
             {"chart.line.uptrend.xyaxis", "\U0001F4C8"},
             {"STAR.fill", "\u2B50\uFE0F"},
             {"cup.and.saucer.fill", "\u2615\uFE0F"},
             {"building.2.crop.circle", "\U0001F3E2"},
             {"person.3.sequence", "\U0001F465"},
             {"person.crop.circle", "\U0001F464"},
             {"calendar", "\U0001F4C5"},
             {"xmark..circle", "\u274C"},
             {"play.rectangle.fill", "\u25B6\uFE0F"},
             {"unknown.star", "\u2022"},
             {"", "\u2022"},
         })
        EXPECT_EQ(LinkSummaryShare::emoji(c.symbol), c.emoji) << c.symbol;

    LinkSummaryResult r{"https://example.com/a", "Title", "example.com", "Quick.", {{"When", "calendar", "Today"}, {"", "xmark", "Gone"}}};
    EXPECT_EQ(LinkSummaryShare::text(r, "Shared from Morvane"),
              "Quick.\n\U0001F4C5 When: Today\n\u274C Gone\nShared from Morvane\nhttps://example.com/a");
    r.quickSummary.reset();
    EXPECT_EQ(LinkSummaryShare::text(r, "A"), "\U0001F4C5 When: Today\n\u274C Gone\nA\nhttps://example.com/a");
}

TEST(LinkSummaryShareBitmap, StaysWithinFourMillionPixels) {
    EXPECT_EQ(LinkSummaryShareBitmap::make({300, 1481}), (LinkSummaryShareBitmap{900, 4443}));
    EXPECT_EQ(LinkSummaryShareBitmap::make({300, 1482}), std::nullopt);
    EXPECT_EQ(LinkSummaryShareBitmap::make({0.4, 10}), (LinkSummaryShareBitmap{1, 30}));
    for (Size bad : {Size{0, 10}, Size{10, 0.3}, Size{-1, 10}, Size{std::nan(""), 10}, Size{10, INFINITY}, Size{1'400'000, 1}})
        EXPECT_EQ(LinkSummaryShareBitmap::make(bad), std::nullopt) << bad.width << "x" << bad.height;
}

TEST(LinkSummaryCache, EvictsTheOldestStore) {
    const auto request = [](std::string link) { return LinkSummaryRequest::make(std::move(link), std::nullopt, false, std::nullopt, "English"); };
    const auto card = [](std::string title) { return LinkSummaryResult{"u", std::move(title), "h", std::nullopt, {}}; };
    const auto a = request("https://a.test/"), b = request("https://b.test/"), c = request("https://c.test/");

    LinkSummaryCache cache(2);
    cache.store(card("A1"), a);
    cache.store(card("B"), b);
    EXPECT_EQ(cache.lookup(a)->title, "A1");  // looking up does not refresh
    cache.store(std::nullopt, a);
    EXPECT_EQ(cache.lookup(a)->title, "A1");
    cache.store(card("C"), c);
    EXPECT_EQ(cache.lookup(a), std::nullopt);
    EXPECT_EQ(cache.order(), (std::vector{b, c}));

    cache.store(card("B2"), b);
    cache.store(card("A2"), a);
    EXPECT_EQ(cache.order(), (std::vector{b, a}));
    EXPECT_EQ(cache.lookup(b)->title, "B2");
    EXPECT_EQ(cache.count(), 2u);

    LinkSummaryCache none(0);
    none.store(card("A"), a);
    EXPECT_EQ(none.count(), 0u);
}

TEST(LinkSummaryRequest, EveryFieldIsPartOfTheKey) {
    const auto base = LinkSummaryRequest::make("http://a.test/", std::nullopt, false, std::nullopt, "English");
    EXPECT_EQ(LinkSummaryRequest::make("http://a.test/", std::string(), false, std::nullopt, "English"), base);
    for (const auto& other : {LinkSummaryRequest::make("http://a.test/", std::string("/p"), false, std::nullopt, "English"),
                              LinkSummaryRequest::make("http://a.test/", std::nullopt, true, std::nullopt, "English"),
                              LinkSummaryRequest::make("http://a.test/", std::nullopt, false, "q", "English"),
                              LinkSummaryRequest::make("http://a.test/", std::nullopt, false, std::nullopt, "German")}) {
        EXPECT_NE(other, base);
        LinkSummaryCache cache(4);
        cache.store(LinkSummaryResult{}, base);
        EXPECT_EQ(cache.lookup(other), std::nullopt);
    }
    EXPECT_EQ(LinkSummaryRequest::make("http://a.test:80/", std::nullopt, true, std::nullopt, "English").fetchURL(), "https://a.test/");

    const LinkSummaryContext context{base, "https://page.test/", UUID::random(), UUID::random(), &base, 3};
    for (auto change : std::vector<std::function<void(LinkSummaryContext&)>>{
             [](auto& c) { c.navigationRevision++; }, [](auto& c) { c.tabID = UUID::random(); },
             [](auto& c) { c.windowID = UUID::random(); }, [](auto& c) { c.runtimeID = nullptr; }}) {
        LinkSummaryContext later = context;
        change(later);
        EXPECT_NE(later, context);
    }
}
