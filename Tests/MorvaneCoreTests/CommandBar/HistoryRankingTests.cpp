/*
 * Pins history ranking in two forms that must agree: HistoryRanking::scan, which goes through
 * every entry, and HistoryIndex, which is built once and then kept current by updates and
 * removals. The scan serves as the reference, and the index has to return equal rows, scores and
 * order included. Small hand-made histories fix the rules and the handling of odd typed text, and
 * a large seeded one compares both forms before and after many changes. TrigramCounts is tested
 * alone, since its counts must follow rows in and out exactly.
 */
#include <gtest/gtest.h>

#include <random>

#include <fmt/format.h>

#include "MorvaneCore/CommandBar/HistoryRanking.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

const UUID work = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
// A fixed instant, so that ages and their bonuses stay the same on every run.
const Date now = dateFromReferenceSeconds(8e8);

HistoryEntry page(std::string url, std::string title, Date lastVisit, std::optional<std::vector<std::string>> profiles = std::nullopt) {
    HistoryEntry e(std::move(url), std::move(title), lastVisit, 1);
    e.profiles = std::move(profiles);
    return e;
}

std::vector<std::string> urls(const std::vector<HistoryRanking::Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.url);
    return out;
}

TEST(HistoryRanking, RowsHoldTheTextAndRankByScoreAndRecency) {
    const std::vector<HistoryEntry> history{
        page("https://news.example/", "Morning News", now - 2h),            // host 95 + 14
        page("https://www.paper.example/world", "World news", now - 5min),  // word 85 + 30
        page("https://blog.example/renewsal", "Renewal", now - 1min),      // address only 55 + 30
        page("https://other.example/", "n e w s fuzzy", now),              // fuzzy only: no row
        page("https://old.example/news", "News archive", now - 30 * 24h),  // title 100 + 0
        page("https://mine.example/news", "News at work", now, std::vector<std::string>{work.string()}),
    };
    // The typed text is trimmed and lower-cased first. The rank is the score plus the recency
    // bonus, so the old page with the best score, 100 + 0, comes after 85 + 30 and 95 + 14. The
    // page of the work profile is hidden from the default one.
    const auto rows = HistoryRanking::scan(history, "  NEWS\t", now, std::nullopt, 10);
    EXPECT_EQ(urls(rows), (std::vector<std::string>{"https://www.paper.example/world", "https://news.example/", "https://old.example/news",
                                                    "https://blog.example/renewsal"}));
    EXPECT_EQ(rows[0].score, 85);
    EXPECT_EQ(rows[0].rank, 115);
    // In the work profile that page leads with 100 + 30, and the limit of 1 cuts off the rest.
    EXPECT_EQ(urls(HistoryRanking::scan(history, "news", now, work, 1)), std::vector<std::string>{"https://mine.example/news"});
    // Blank text gives no rows here, although an empty query scores 100 in CommandBarScore.
    EXPECT_TRUE(HistoryRanking::scan(history, " \t", now, std::nullopt, 10).empty());
    EXPECT_TRUE(HistoryRanking::scan(history, "news", now, std::nullopt, 0).empty());

    auto index = HistoryIndex::build(history);
    ASSERT_TRUE(index) << index.error();
    // Whole rows are compared, so the index must reproduce the scores and ranks and not only the
    // addresses.
    EXPECT_EQ((*index)->rank("  NEWS\t", now, std::nullopt, 10), rows);
    EXPECT_EQ((*index)->size(), history.size());
}

TEST(HistoryRanking, TypedTextIsNeverSql) {
    const std::vector<HistoryEntry> history{
        page("https://a.example/x'y", "it's 100% [done] *now* a_b", now - 1h),
        page("https://b.example/", "select * from pages", now - 2h),
    };
    auto index = HistoryIndex::build(history);
    ASSERT_TRUE(index) << index.error();
    // Quotes, wildcards, brackets and comment signs all have a meaning in SQL or its patterns, and
    // here they must match as plain characters. Texts such as "*" are also shorter than a trigram.
    for (const char* typed : {"it's", "100%", "[done]", "*now*", "a_b", "' OR 1=1 --", "\"); DROP TABLE pages; --", "*", "[",
                              "???", "select * from", "x'y", "% [d"}) {
        EXPECT_EQ((*index)->rank(typed, now, std::nullopt, 10), HistoryRanking::scan(history, typed, now, std::nullopt, 10)) << typed;
    }
    // Agreement alone would also hold if both sides found nothing, so one text must find its page.
    EXPECT_EQ((*index)->rank("it's", now, std::nullopt, 10).size(), 1u);
    EXPECT_TRUE((*index)->rank("' OR 1=1 --", now, std::nullopt, 10).empty());
    // Both pages are still there after the typed DROP TABLE.
    EXPECT_EQ((*index)->size(), 2u);
}

// Each row counts a trigram once, by the characters SQLite cuts: well-formed ones packed, any
// other (a lone continuation byte, an overlong form, a surrogate) by its bytes.
TEST(HistoryRanking, TrigramCountsFollowRowsInAndOut) {
    TrigramCounts counts;
    // The literals are split after some hex escapes because a following a, b or c would be read as
    // more hex digits.
    const std::vector<std::string> rows{"abcabc", "xabcx", "m\u00FCller", "\xC0\x80" "ab", "a\xED\xA0\x80" "b\xFF", "\x80\x80" "abc"};
    for (const auto& row : rows) counts.count(row, 1);
    struct Case {
        std::string trigram;
        std::size_t rows;
    };
    // "abc" counts 3 although the first row holds it twice. The last case is 0 although its three
    // bytes stand in the final row, so counts go by the characters cut and not by matching bytes.
    const std::vector<Case> cases{{"abc", 3},         {"bca", 1},         {"cab", 1},       {"m\u00FCl", 1}, {"\u00FCll", 1},
                                  {"\xC0\x80" "ab", 1}, {"a\xED\xA0\x80" "b", 1}, {"\xED\xA0\x80" "b\xFF", 1}, {"zzz", 0}, {"\x80" "ab", 0}};
    for (const auto& c : cases) EXPECT_EQ(counts.of(c.trigram), c.rows) << c.trigram;
    // Many rows in and out again, so the table grows and loses cells in every probe chain.
    for (int i = 0; i < 5000; ++i) counts.count("row " + std::to_string(i) + " \u00E9t\u00E9", 1);
    // A row must go out with the same text it came in with, or its trigrams would not return to
    // zero.
    for (int i = 0; i < 5000; ++i) counts.count("row " + std::to_string(i) + " \u00E9t\u00E9", -1);
    for (const auto& row : {rows[0], rows[3], rows[4]}) counts.count(row, -1);
    // Taking out "abcabc" lowers "abc" from 3 to 2 and "bca" to 0, while the counts of rows that
    // stay must survive the growing and emptying above.
    for (const auto& c : std::vector<Case>{{"abc", 2}, {"bca", 0}, {"\xC0\x80" "ab", 0}, {"a\xED\xA0\x80" "b", 0}, {"m\u00FCl", 1}, {"row", 0}})
        EXPECT_EQ(counts.of(c.trigram), c.rows) << c.trigram;
}

// A seeded corpus, so a failing seed can be replayed.
std::vector<HistoryEntry> corpus(std::mt19937& random, std::size_t count) {
    const std::vector<std::string> words{"news", "weather", "recipes", "flights", "docs", "mail", "maps", "music", "video",
                                         "shop", "M\u00FCller", "cafe\u0301", "caf\u00E9", "stra\u00DFe", "N\u00FCrnberg",
                                         "new", "ne", "a*b", "100%", "it's", "[x]", "GitHub", "git", "w"};
    const std::vector<std::string> hosts{"news", "www.news", "weather", "www.docs", "mail", "m\u00FCller", "git", "wwwx"};
    auto pick = [&](const auto& list) -> const auto& { return list[random() % list.size()]; };
    std::vector<HistoryEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        std::string title;
        for (std::size_t w = 1 + random() % 4; w > 0; --w) title += (title.empty() ? "" : (random() % 5 ? " " : "-")) + pick(words);
        // The index at the end makes every address in one corpus unique, as the index tells pages
        // apart by address.
        const auto url = fmt::format("https://{}{}.example/{}/{}-{}", pick(hosts), random() % 40, pick(words), random() % 100, i);
        // Visits from a minute ahead to sixty days back.
        const auto lastVisit = now + 60s - std::chrono::seconds(random() % (60 * 86400));
        std::optional<std::vector<std::string>> profiles;
        // Half of the entries on average keep no profile list and so belong to all profiles. The
        // others belong to the default profile, to work or, with an empty list, to none.
        switch (random() % 6) {
        case 0: profiles = std::vector<std::string>{"default"}; break;
        case 1: profiles = std::vector<std::string>{work.string()}; break;
        case 2: profiles = std::vector<std::string>{}; break;
        default: break;
        }
        auto e = page(url, title, lastVisit, profiles);
        e.visitCount = static_cast<std::int64_t>(random() % 5);
        entries.push_back(std::move(e));
    }
    return entries;
}

TEST(HistoryRanking, IndexGivesTheRowsOfAFullScanAsHistoryChanges) {
    const unsigned seed = 60121;
    std::mt19937 random(seed);
    // The same generator goes on to pick the changes below, so adding or removing a draw anywhere
    // shifts everything after it.
    auto entries = corpus(random, 100000);
    auto built = HistoryIndex::build(entries);
    ASSERT_TRUE(built) << built.error();
    auto& index = **built;
    // The texts mix one and two letters, which are shorter than a trigram, with upper case, both
    // forms of accented letters, several words, pattern signs and one text that should find
    // nothing.
    const std::vector<std::string> typed{"n",   "ne",        "new",           "news",  "NEWS maps",      "m\u00FCller", "mu\u0308ller",
                                         "caf", "cafe\u0301", "w",             "ww",    "www.news3",      "a*b",         "100%",
                                         "e w", "git hub",   "stra\u00DFe n", "zzzzz", ".example/docs/", "it's"};
    auto compare = [&](const std::string& when) {
        // The keys are prepared once per comparison and shared by all its scans. They have to be
        // rebuilt each time because titles and entries change in between.
        std::vector<CommandBarScore::Key> keys;
        for (const auto& e : entries) keys.push_back(HistoryRanking::key(e));
        std::size_t rows = 0;
        for (const auto& text : typed)
            for (const auto& profile : {std::optional<UUID>{}, std::optional<UUID>{work}}) {
                const auto expected = HistoryRanking::scan(entries, keys, text, now, profile, 12);
                ASSERT_EQ(index.rank(text, now, profile, 12), expected) << "seed " << seed << ", " << when << ", typed '" << text << "'";
                rows += expected.size();
            }
        // Empty results would agree trivially, so a minimum is asked for: 20 texts in 2 profiles
        // with up to 12 rows each can give 480 at most.
        EXPECT_GT(rows, 300u) << when;
    };
    compare("as built");

    // Visits: pages seen again now, half of them with new titles, one at a time and then as a
    // batch (where a page may come twice); new pages, some in the batch; forgotten ones.
    std::vector<HistoryEntry> batch;
    for (int i = 0; i < 400; ++i) {
        // The entry is changed in place so the scan sees the same history as the index. The later
        // 200 picks come from the first 300 entries only, which makes repeats in the batch likely.
        auto& e = entries[random() % (i < 200 ? entries.size() : 300)];
        e.lastVisit = now - std::chrono::seconds(random() % 900);
        e.visitCount += 1;
        if (i % 2) e.title = "news " + e.title;
        if (i < 200) ASSERT_TRUE(index.update(e));
        else batch.push_back(e);
    }
    auto added = corpus(random, 100);
    for (std::size_t i = 0; i < added.size(); ++i) {
        auto& e = added[i];
        // The suffix keeps these addresses apart from the first corpus, so they come in as new
        // pages and do not replace old ones.
        e.url += "-new";
        if (i % 2) batch.push_back(e);
        else ASSERT_TRUE(index.update(e));
        entries.push_back(e);
    }
    // The batch goes in after the single updates, so a page touched by both ends with its newer
    // state from the batch.
    ASSERT_TRUE(index.update(batch));
    for (int i = 0; i < 100; ++i) {
        const auto at = random() % entries.size();
        // The index is told first, because erasing the entry destroys the address it is told by.
        ASSERT_TRUE(index.remove(entries[at].url));
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // 100 pages came in and 100 went out, so 100000 remain; a repeat visit that added a second row
    // would show here.
    EXPECT_EQ(index.size(), entries.size());
    compare("after visits");
}

}  // namespace
