#include "MorvaneCore/ContentBlocking/BlockListCount.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(BlockListCount, Texts) {
    struct Case {
        std::int64_t applied, skipped;
        std::string summary;
    };
    for (const auto& c : std::vector<Case>{
             {0, 0, ""},
             {-1, 0, ""},
             {1, 0, "1 rule"},
             {12345, 3, "12,345 rules \u00B7 3 Morvane can\u2019t use"},
             {0, 2, "0 rules \u00B7 2 Morvane can\u2019t use"},
             {1, 1, "1 rule \u00B7 1 Morvane can\u2019t use"},
             {2, 1234567, "2 rules \u00B7 1,234,567 Morvane can\u2019t use"},
         })
        EXPECT_EQ(BlockListCount(c.applied, c.skipped).summary(), c.summary) << c.applied << " " << c.skipped;
    EXPECT_EQ(BlockListCount::inUse(1, 1), "In use: 1 rule from 1 list.");
    EXPECT_EQ(BlockListCount::inUse(1234567, 3), "In use: 1,234,567 rules from 3 lists.");
    EXPECT_EQ(BlockListCount::inUse(5, 0), "No block list is in use.");
    EXPECT_EQ(BlockListCount::inUse(0, 2), "No block list is in use.");
}

CachedBlocklist list(std::string url) {
    CachedBlocklist entry;
    entry.url = std::move(url);
    entry.domains = {"a.example", "b.example"};
    entry.sourceHosts = std::vector<std::string>{"a.example"};
    entry.networkRules = {"||b.example^", "||c.example^$script"};
    entry.hasNetworkSource = true;
    entry.hidingRules = {"##.ad", "example.com##+js(trusted-set-constant, a, b)", "example.com#@#+js(trusted-set-constant, a, b)",
                         "example.com##div:style(color: red)", "example.com##div:has-text(x)", "example.com##+js(nowebrtc)"};
    entry.skippedRules = 4;
    return entry;
}

TEST(BlockListCount, PageRulesAsTheEnginesWouldRunThem) {
    // Untrusted: the trusted call and the style rule do not run; the exception still counts.
    const auto untrusted = BlockListCount::pageRules(list("https://lists.example/a.txt"));
    EXPECT_EQ(untrusted.used, (std::vector<std::string>{"##.ad", "example.com#@#+js(trusted-set-constant, a, b)",
                                                        "example.com##div:has-text(x)", "example.com##+js(nowebrtc)"}));
    EXPECT_EQ(untrusted.unused, 2);
    EXPECT_EQ(BlockListCount::pageRules(list("https://ublockorigin.github.io/uAssets/filters/filters.txt")).unused, 0);
    // A cached list that lost its address is not the user's typed rules.
    EXPECT_EQ(BlockListCount::pageRules(list("")).unused, 2);

    const auto entry = list("https://lists.example/a.txt");
    EXPECT_EQ(BlockListCount(entry, false), BlockListCount(2 + 4, 2 + 4));
    EXPECT_EQ(BlockListCount(entry, true), BlockListCount(1 + 2 + 4, 2 + 4));
    auto older = entry;
    older.hasNetworkSource = false;
    EXPECT_EQ(BlockListCount(older, true), BlockListCount(2 + 4, 2 + 4));
}

TEST(BlockListCount, TotalCountsSharedRulesOnce) {
    auto first = list("https://lists.example/a.txt");
    auto second = list("https://lists.example/b.txt");
    second.domains = {"b.example", "d.example"};
    second.sourceHosts.reset();
    second.hidingRules = {"##.ad", "##.other"};
    second.networkRules = {"||b.example^"};
    const std::vector<std::vector<std::string>> builtIn{{"a.example", "z.example"}, {"z.example"}};
    // Hosts a, b, d, z; page rules the four used of the first list, ".other" and the built-in ".builtin".
    EXPECT_EQ(BlockListCount::total(builtIn, {"##.builtin", "##.ad"}, {first, second}, false), 4 + 6);
    // With network rules: the first list's plain hosts (a) and the second's domains (b, d); two network lines.
    EXPECT_EQ(BlockListCount::total(builtIn, {"##.builtin", "##.ad"}, {first, second}, true), 4 + 2 + 6);
    EXPECT_EQ(BlockListCount::total({}, {}, {}, true), 0);
}

}  // namespace
}  // namespace morvane
