#include <gtest/gtest.h>

#include "MorvaneCore/Page/BlockedPopups.h"

using namespace morvane;
using Popup = BlockedPopups::Popup;

TEST(BlockedPopups, ReportsOpeningAndMarking) {
    BlockedPopups b;
    b.update({1, 2, 3}, {"https://a.test/", "https://b.test/"});
    EXPECT_EQ(b.listed, (std::vector<Popup>{{1, "https://a.test/"}, {2, "https://b.test/"}}));

    b.update({1, 2, 3}, {"https://a.test/", "https://b.test/", "https://a.test/"});
    EXPECT_EQ(b.waiting(), (std::vector<Popup>{{1, "https://a.test/"}, {2, "https://b.test/"}}));  // one per address
    EXPECT_TRUE(b.open(3).empty());  // not waiting: its address is offered by 1
    EXPECT_TRUE(b.opened.empty());
    EXPECT_EQ(b.open(1), (std::vector<Popup>{{1, "https://a.test/"}}));
    EXPECT_EQ(b.opened, (std::set<std::int64_t>{1, 3}));
    EXPECT_EQ(b.waiting(), (std::vector<Popup>{{2, "https://b.test/"}}));

    b.update({3, 4}, {"https://a.test/", "https://a.test/"});
    EXPECT_EQ(b.opened, (std::set<std::int64_t>{3}));  // only ids still listed survive
    EXPECT_EQ(b.waiting(), (std::vector<Popup>{{4, "https://a.test/"}}));  // an opened one hides no later one
    EXPECT_TRUE(b.markOpened("https://a.test/"));
    EXPECT_FALSE(b.markOpened("https://a.test/"));
    EXPECT_FALSE(b.markOpened("https://none.test/"));

    b.update({5, 6}, {"https://c.test/", "https://d.test/"});
    EXPECT_EQ(b.open().size(), 2u);
    EXPECT_TRUE(b.waiting().empty());
    EXPECT_TRUE(b.open().empty());
}

TEST(BlockedPopups, OpeningsPlaceTabsByTheSettings) {
    const std::vector<Popup> three{{1, "a"}, {2, "b"}, {3, "c"}};
    const UUID elsewhere = UUID::random();
    auto stay = [](const std::string&) { return std::optional<UUID>(); };
    auto order = [](const std::vector<BlockedPopups::Opening>& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(o.popup.url + (o.shown ? "*" : "") + (o.afterEarlierLinks ? "+" : ""));
        return out;
    };
    struct Case {
        bool below, slot, top;
        std::vector<std::string> order;
    };
    for (const Case& c : std::vector<Case>{
             {false, true, false, {"c", "b", "a*"}},
             {true, true, false, {"a*+", "b+", "c+"}},
             {true, true, true, {"a*+", "b+", "c+"}},
             {false, false, true, {"c", "b", "a*"}},
             {false, false, false, {"a*", "b", "c"}},
         })
        EXPECT_EQ(order(BlockedPopups::openings(three, c.below, c.slot, c.top, stay)), c.order) << c.below << c.slot << c.top;

    EXPECT_EQ(order(BlockedPopups::openings({{1, "a"}}, true, true, false, stay)), (std::vector<std::string>{"a*"}));  // one alone is pushed down
    auto bElsewhere = [&](const std::string& url) { return url == "b" ? std::optional(elsewhere) : std::nullopt; };
    EXPECT_EQ(order(BlockedPopups::openings({{1, "a"}, {2, "b"}}, true, true, true, bElsewhere)), (std::vector<std::string>{"b", "a*"}));
    EXPECT_EQ(order(BlockedPopups::openings({{1, "a"}, {2, "b"}}, true, true, false, bElsewhere)), (std::vector<std::string>{"b", "a*"}));
    EXPECT_EQ(order(BlockedPopups::openings({{1, "a"}, {2, "b"}, {3, "c"}}, true, true, false, bElsewhere)),
              (std::vector<std::string>{"a*+", "b+", "c+"}));
}

TEST(BlockedPopups, Texts) {
    EXPECT_EQ(BlockedPopups::buttonTitle(1), "Pop-up Blocked");
    EXPECT_EQ(BlockedPopups::buttonTitle(0), "Pop-ups Blocked");
    EXPECT_EQ(BlockedPopups::heading(1), "1 Pop-up Blocked on This Page");
    EXPECT_EQ(BlockedPopups::heading(0), "0 Pop-ups Blocked on This Page");
    EXPECT_EQ(BlockedPopups::heading(2), "2 Pop-ups Blocked on This Page");
    EXPECT_EQ(BlockedPopups::openAllTitle(1), "Open All 1 Pop-ups");
    EXPECT_EQ(BlockedPopups::allowTitle("HTTPS://www.example.com/x"), "Always Allow Pop-ups from example.com");
    for (const char* none : {"file:///tmp/a", "about:blank", "nonsense", "https:///path"}) EXPECT_FALSE(BlockedPopups::allowTitle(none)) << none;

    struct Case {
        const char* url;
        std::size_t limit;
        std::string title;
    };
    for (const Case& c : std::vector<Case>{{"https://www.example.com/", 40, "example.com"},
                                           {"https://example.com/a/", 40, "example.com/a/"},
                                           {"https://abcdefghijklmnopqrstuvwxy", 10, "abcdefghi\u2026"},
                                           {"https://\u00E9\u00E9\u00E9", 3, "\u00E9\u00E9\u00E9"},
                                           {"https://www./", 40, "https://www./"},
                                           {"mailto:x", 40, "mailto:x"}})
        EXPECT_EQ(BlockedPopups::menuTitle(c.url, c.limit), c.title) << c.url;
}
