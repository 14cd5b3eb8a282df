#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/History/ChromiumHistorySearch.h"

using namespace morvane;
using namespace morvane::ChromiumHistorySearch;

namespace {

TEST(ChromiumHistorySearch, QueriesNeedTwoCharacters) {
    EXPECT_EQ(query("a"), std::nullopt);
    EXPECT_EQ(query("  a \n"), std::nullopt);
    EXPECT_EQ(query("\u00E9\u0301"), std::nullopt);  // one character of two code points
    EXPECT_EQ(query(" AB "), "ab");
}

TEST(ChromiumHistorySearch, RowsAreReadLeniently) {
    struct Case {
        std::string row;
        std::optional<Page> expected;
    };
    const Date epoch = std::chrono::system_clock::from_time_t(0);
    for (const auto& c : std::vector<Case>{
             {R"({"url":"https://a.example/","title":"A","visitCount":3.9,"lastVisit":1.5})",
              Page{"https://a.example/", "A", 3, epoch + std::chrono::milliseconds(1500)}},
             {R"({"url":"https://a.example/","visitCount":"7"})", Page{"https://a.example/", "", 0, epoch}},
             {R"({"url":"https://a.example/","title":5,"lastVisit":0})", Page{"https://a.example/", "", 0, epoch}},
             {R"({"url":""})", std::nullopt},
             {R"({"title":"x"})", std::nullopt},
             {R"({"url":7})", std::nullopt},
         }) {
        EXPECT_EQ(Page::fromRow(*parseJson(c.row)), c.expected) << c.row;
    }
}

TEST(ChromiumHistorySearch, NewRecordsForUnknownWebPagesOnly) {
    const Date d = dateFromReferenceSeconds(5);
    const std::vector<Page> pages{{"https://new.example/", "New", 0, d}, {"chrome://settings", "", 1, d}, {"file:///etc/hosts", "", 1, d},
                                  {"HTTP://caps.example/", "", 1, d},   {"https://known.example/", "", 4, d},
                                  {"https://new.example/", "Again", 9, d}, {"http://plain.example/", "P", 4, d}};
    auto records = entries(pages, {"https://known.example/"}, std::nullopt);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].url, "https://new.example/");
    EXPECT_EQ(records[0].title, "New");
    EXPECT_EQ(records[0].visitCount, 1);
    EXPECT_EQ(records[0].profiles, std::vector<std::string>{"default"});
    EXPECT_EQ(records[0].typedCount, std::nullopt);
    EXPECT_EQ(records[1].visitCount, 4);
    const UUID profile = UUID::random();
    EXPECT_EQ(entries(pages, {}, profile)[0].profiles, std::vector<std::string>{profile.string()});
}

}  // namespace
