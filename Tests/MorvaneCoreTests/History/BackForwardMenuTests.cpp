#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/History/BackForwardMenu.h"

using namespace morvane;
using namespace morvane::BackForwardMenu;

namespace {

std::string history(int entries, int current) {
    Json list = Json::array();
    for (int i = 0; i < entries; ++i) list.push_back({{"id", i + 100}, {"title", "Page " + std::to_string(i)}, {"url", "https://e.example/" + std::to_string(i)}});
    return Json{{"currentIndex", current}, {"entries", list}}.dump();
}

std::vector<std::int64_t> ids(const std::vector<Row>& rows) {
    std::vector<std::int64_t> out;
    for (const auto& r : rows) out.push_back(r.entryID);
    return out;
}

TEST(BackForwardMenu, RowsAreTheNearestTwelveInEachDirection) {
    EXPECT_TRUE(rows(history(3, 0), Direction::back).empty());
    EXPECT_TRUE(rows(history(3, 3), Direction::back).empty());
    EXPECT_TRUE(rows(history(3, 3), Direction::forward).empty());
    EXPECT_TRUE(rows(history(3, -1), Direction::forward).empty());
    EXPECT_EQ(ids(rows(history(3, 0), Direction::forward)), (std::vector<std::int64_t>{101, 102}));
    auto back = rows(history(21, 20), Direction::back);
    ASSERT_EQ(back.size(), 12u);
    EXPECT_EQ(back.front().entryID, 119);
    EXPECT_EQ(back.back().entryID, 108);
    EXPECT_EQ(back.front().title, "Page 19");
}

TEST(BackForwardMenu, UnusableEntriesAreSkippedWithoutUsingAPlace) {
    const std::string text = R"({"currentIndex":0,"entries":[{"id":1,"url":"https://a/"},
        {"id":2,"url":""},{"url":"https://noid/"},{"id":"3","url":"https://textid/"},
        {"id":4,"title":"  \n","url":"HTTPS://Host.Example/"},{"id":5,"title":" ","url":"http://h.example/a/"},
        {"id":6,"title":" T ","url":"ftp://f/"},{"id":7,"url":"https://h.example/a"}]})";
    auto forward = rows(text, Direction::forward);
    EXPECT_EQ(ids(forward), (std::vector<std::int64_t>{4, 5, 6, 7}));
    EXPECT_EQ(forward[0].title, "Host.Example");
    EXPECT_EQ(forward[1].title, "h.example/a/");
    EXPECT_EQ(forward[2].title, "T");
    EXPECT_EQ(forward[3].title, "h.example/a");
    for (const char* bad : {"[1]", "not json", R"({"currentIndex":0,"entries":[{"id":1,"url":"u"},3]})", R"({"entries":[]})",
                            R"({"currentIndex":"0","entries":[]})"}) {
        EXPECT_TRUE(rows(bad, Direction::forward).empty()) << bad;
        EXPECT_EQ(newTabPage(bad, Direction::forward), std::nullopt) << bad;
    }
    EXPECT_EQ(displayURL("http://a.example/"), "a.example");
    EXPECT_EQ(displayURL("https://"), "");
    EXPECT_EQ(displayURL("file:///x/"), "file:///x/");
}

TEST(BackForwardMenu, NewTabPicksKeepTheReportedTitle) {
    const std::string text = R"({"currentIndex":2,"entries":[{"id":1,"title":" One ","url":"https://one/"},
        {"id":9,"title":"","url":""},{"id":3,"title":"Three","url":"https://three/"},{"id":9,"url":"https://late/"},
        {"id":8,"title":7,"url":"https://eight/"}]})";
    EXPECT_EQ(newTabPage(text, Direction::back), (Row{1, " One ", "https://one/"}));
    EXPECT_EQ(newTabPage(history(3, 1), Direction::forward), (Row{102, "Page 2", "https://e.example/2"}));
    // The first entry with an id decides, even without an address.
    EXPECT_EQ(newTabPage(text, std::int64_t{9}), std::nullopt);
    EXPECT_EQ(newTabPage(text, std::int64_t{8}), (Row{8, "", "https://eight/"}));
    EXPECT_EQ(newTabPage(R"({"entries":[{"id":3,"url":"https://x/"}]})", std::int64_t{3}), (Row{3, "", "https://x/"}));
    EXPECT_EQ(newTabPage(text, std::int64_t{42}), std::nullopt);
    EXPECT_EQ(pick(true), Pick::newTab);
    EXPECT_EQ(pick(false), Pick::goThere);
    EXPECT_TRUE(opensNewTab(true, true));
    EXPECT_FALSE(opensNewTab(true, false));
}

TEST(BackForwardMenu, LayoutAndPlacement) {
    using namespace Layout;
    EXPECT_EQ(size(3), (Size{232, 154}));
    EXPECT_EQ(fillRect(3), (Rect{6, 12, 220, 136}));
    EXPECT_EQ(rowRect(1), (Rect{14, 60, 204, 40}));
    EXPECT_EQ(faviconRect(0), (Rect{22, 32, 16, 16}));
    EXPECT_EQ(titleWidth, 160);
    const Rect screen{0, 0, 1000, 800};
    // In the open: centred under the button, the tail at its middle.
    auto middle = placement({400, 700, 30, 20}, screen, 2);
    EXPECT_EQ(middle.frame, (Rect{299, 700 - 4 - 114, 232, 114}));
    EXPECT_EQ(middle.tailX, 116);
    // Near the right edge: flush with the margin, the tail moved right but 18 from the end.
    auto right = placement({985, 700, 14, 20}, screen, 2);
    EXPECT_EQ(right.frame.x, 1000 - 224 - 6);
    EXPECT_EQ(right.tailX, 6 + 202);
    // Near the left edge and the bottom.
    auto left = placement({0, 50, 10, 20}, screen, 5);
    EXPECT_EQ(left.frame.x, -2);
    EXPECT_EQ(left.tailX, 6 + 18);
    EXPECT_EQ(left.frame.y, -2);
}

}  // namespace
