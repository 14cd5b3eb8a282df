/*
 * Checks how command bar rows for the same page are merged. keys gives each row one or more
 * strings, and kept joins rows that share one, directly or through other rows. Each group is
 * returned as the index of the row to show and the group's best score, with higher scores first.
 * An open tab is preferred as the shown row; otherwise the best-scoring row is used.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarDedupe.h"

using namespace morvane;
using namespace morvane::CommandBarDedupe;

namespace {

using Kept = std::vector<std::pair<std::size_t, double>>;

TEST(CommandBarDedupe, ComparableAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://WWW.Example.COM/Path/", "https://example.com/Path"},
        {"https://example.com/", "https://example.com"},
        {"https://www.www.example.com//", "https://www.example.com/"},
        {"HTTP://user@Example.com:8080/a/?Q=1#F", "HTTP://user@example.com:8080/a?Q=1#F"},
        {"https://[::1]:80/x/", "https://[::1]:80/x"},
        {"not an address", "not an address"},
        {"relative/path/", "relative/path/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///tmp/a/", "file:///tmp/a/"},
    };
    for (const auto& [given, comparable] : cases) EXPECT_EQ(comparableURL(given), comparable) << given;
    EXPECT_EQ(completionAddress("https://www.Example.com/docs/"), "example.com/docs");
    EXPECT_EQ(completionAddress("no scheme here"), "no scheme here");
}

TEST(CommandBarDedupe, KeysByAddressAndForListedAppsByTitle) {
    // Without a usable address the row's own id is the key, so it can't merge with others by
    // accident of a shared title.
    EXPECT_EQ(keys("tab-1", std::nullopt, "T"), std::vector<std::string>{"tab-1"});
    EXPECT_EQ(keys("tab-1", "not an address", "T"), std::vector<std::string>{"tab-1"});
    EXPECT_EQ(keys("tab-1", "https://www.Example.com/a/", "T"), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(keys("h", "https://GitHub.com/org/repo", "Repo Home"),
              (std::vector<std::string>{"https://github.com/org/repo", "github.com|repo home"}));
    // The listed form keeps its "www.".
    EXPECT_EQ(keys("h", "https://www.youtube.com/watch?v=1", "Video").size(), 2u);
    EXPECT_EQ(keys("h", "https://youtube.com/watch?v=1", "Video").size(), 1u);
    EXPECT_EQ(titleAndHostHosts().size(), 13u);
}

TEST(CommandBarDedupe, GroupsThroughSharedKeysKeepingOpenTabsAndBestScores) {
    EXPECT_TRUE(kept({}).empty());
    // Same page three ways.
    const std::vector<Row> page{
        {keys("h1", "https://Example.com/a/", ""), 40, false},
        {keys("h2", "https://www.example.com/a", ""), 70, false},
        {keys("t1", "https://example.com/a", ""), 50, true},
    };
    EXPECT_EQ(kept(page), (Kept{{2, 70}}));
    // An open tab beats a better score; the group still scores its best.
    EXPECT_EQ(kept({{{"p"}, 90, false}, {{"p"}, 60, true}}), (Kept{{1, 90}}));
    // Two open tabs alike: the earlier stays.
    EXPECT_EQ(kept({{{"p"}, 60, true}, {{"p"}, 60, true}}), (Kept{{0, 60}}));
    // A (x, y), B (y), C (x): one group through A.
    EXPECT_EQ(kept({{{"x", "y"}, 10, false}, {{"y"}, 30, false}, {{"x"}, 20, false}}), (Kept{{1, 30}}));
    // Joined late through a bridge row: the lowest index still leads the group's place.
    EXPECT_EQ(kept({{{"a"}, 50, false}, {{"b"}, 80, false}, {{"c"}, 50, false}, {{"c", "a"}, 10, false}}),
              (Kept{{1, 80}, {0, 50}}));
    // Ties between groups keep row order.
    EXPECT_EQ(kept({{{"a"}, 50, false}, {{"b"}, 80, false}, {{"c"}, 50, false}}), (Kept{{1, 80}, {0, 50}, {2, 50}}));
}

TEST(CommandBarDedupe, ListedAppsMergeOnTitleUnlistedHostsDoNot) {
    const std::vector<Row> listed{
        {keys("a", "https://www.notion.so/page-1", "Roadmap"), 60, false},
        {keys("b", "https://www.notion.so/page-2?x=1", "ROADMAP"), 65, false},
    };
    // The addresses differ, but both rows share the key made from "roadmap", so the better one
    // stays.
    EXPECT_EQ(kept(listed), (Kept{{1, 65}}));
    const std::vector<Row> unlisted{
        {keys("a", "https://wiki.example/page-1", "Roadmap"), 60, false},
        {keys("b", "https://wiki.example/page-2", "Roadmap"), 65, false},
    };
    EXPECT_EQ(kept(unlisted).size(), 2u);
}

}  // namespace
