/*
 * Checks how a request to clear browsing data becomes a time range, and how that range filters
 * stored data. Type names and a period code go through historyRange, which gives no range unless
 * history is among the types. The range then drives clearing, for the history table and ranking
 * data, and keptArchive, for archived items. A range includes its start but not its end, and the
 * tests pin both boundaries.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/BrowsingDataClear.h"

using namespace morvane;
using namespace std::chrono_literals;
namespace Clear = BrowsingDataClear;
using Range = Clear::Range;

namespace {

// A fixed moment instead of the clock, so entries can sit exactly on a range boundary in every
// run.
const Date now = dateFromReferenceSeconds(800'000'000);
const std::vector<std::string> history{"browser.clear_data.cookies", "browser.clear_data.browsing_history"};

}  // namespace

TEST(BrowsingDataClear, ReadsTheRangeOfTheEnginesRequest) {
    struct Case { std::int64_t code; std::optional<Range> range; };
    // Code 5 runs the other way from its neighbours: it clears what is older than 30 days (720h).
    // Code 3 is 28 days (672h), not a calendar month. The codes tried outside 0 to 6 give no
    // range.
    for (const auto& c : std::vector<Case>{
             {0, Range::since(now - 1h)}, {1, Range::since(now - 24h)}, {2, Range::since(now - 168h)},
             {3, Range::since(now - 672h)}, {4, Range::allTime()}, {5, Range::before(now - 720h)},
             {6, Range::since(now - 15min)}, {7, std::nullopt}, {-1, std::nullopt},
         })
        EXPECT_EQ(Clear::historyRange(history, c.code, now), c.range) << c.code;
    EXPECT_EQ(Clear::historyRange({"browser.clear_data.cookies"}, 4, now), std::nullopt);

    EXPECT_EQ(Clear::historyRange(R"([["browser.clear_data.browsing_history"], 5])", now), Range::before(now - 720h));
    // The text must be an array of exactly two elements, type names and then an integer code. An
    // extra element, or a quoted or fractional code, refuses the whole request.
    for (const std::string bad : {R"([["browser.clear_data.browsing_history"], 5, 1])", R"([[1], 5])",
                                  R"([["browser.clear_data.browsing_history"], "5"])", R"([["browser.clear_data.browsing_history"], 5.5])",
                                  R"({"types":["browser.clear_data.browsing_history"],"period":4})", R"([["browser.clear_data.cache"], 4])",
                                  "[", ""})
        EXPECT_EQ(Clear::historyRange(bad, now), std::nullopt) << bad;

    EXPECT_TRUE(Range::since(now).contains(now));
    EXPECT_FALSE(Range::since(now).contains(now - 1s));
    EXPECT_FALSE(Range::before(now).contains(now));
    EXPECT_TRUE(Range::before(now).contains(now - 1s));
    EXPECT_TRUE(Range::allTime().contains(Date{}));
}

TEST(BrowsingDataClear, ClearsHistoryRankingAndArchiveByTheSameRange) {
    const Clear::HistoryTable table{
        {"https://recent.example/", HistoryEntry("https://recent.example/", "Recent", now - 1h)},
        {"https://old.example/", HistoryEntry("https://old.example/", "Old", now - 1000h)},
        {"https://edge.example/", HistoryEntry("https://edge.example/", "Edge", now - 720h)},
    };
    const UUID allInside = *UUID::fromString("00000000-0000-0000-0000-000000000001");
    const UUID oneOutside = *UUID::fromString("00000000-0000-0000-0000-000000000002");
    RankingData ranking;
    // With the cut at 720h, both times of the first tab fall in the range, so its whole entry
    // goes. The second tab loses 800h and 900h but keeps 2h.
    ranking.recentlySwitchedToTabs = {{allInside, {now - 800h, now - 900h}}, {oneOutside, {now - 800h, now - 2h, now - 900h}}};
    ranking.queriesToSelected = {{"rec", "https://recent.example/"}, {"old", "https://old.example/"}, {"never", "https://never.example/"}};
    ranking.commandUsage = {{"newTab", 4}};

    auto [kept, memory] = Clear::clearing(*Clear::historyRange(history, 5, now), table, ranking);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.contains("https://recent.example/"));
    EXPECT_TRUE(kept.contains("https://edge.example/")) << "exactly at the boundary stays";
    // A query goes when the page it points to is cleared, as with "old". The page of "never" isn't
    // in the table, so a partial range leaves that query alone.
    EXPECT_EQ(memory.queriesToSelected,
              (std::map<std::string, std::string>{{"rec", "https://recent.example/"}, {"never", "https://never.example/"}}));
    EXPECT_EQ(memory.recentlySwitchedToTabs, (std::map<UUID, std::vector<Date>>{{oneOutside, {now - 2h}}}));
    EXPECT_EQ(memory.commandUsage, ranking.commandUsage);

    auto [none, forgotten] = Clear::clearing(Range::allTime(), table, ranking);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(forgotten.queriesToSelected.empty()) << "even queries whose pages were never in the history";
    EXPECT_TRUE(forgotten.recentlySwitchedToTabs.empty());
    EXPECT_EQ(forgotten.commandUsage, ranking.commandUsage);

    auto [lastHour, _] = Clear::clearing(Range::since(now - 1h), table, ranking);
    EXPECT_FALSE(lastHour.contains("https://recent.example/")) << "exactly at the start of the range is cleared";
    EXPECT_EQ(lastHour.size(), 2u);

    std::vector<ArchivedItem> archive;
    for (auto at : {now - 2h, now - 1000h}) {
        ArchivedItem record(ArchiveReason::manual);
        record.archivedAt = at;
        archive.push_back(record);
    }
    EXPECT_TRUE(Clear::keptArchive(archive, Range::allTime()).empty());
    // The range says what to remove, so the item from 2h ago goes and the one from 1000h ago
    // stays.
    auto older = Clear::keptArchive(archive, Range::since(now - 24h));
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].archivedAt, now - 1000h);
}
