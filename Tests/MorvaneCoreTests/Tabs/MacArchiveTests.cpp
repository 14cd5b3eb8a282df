/*
 * Checks how closed tabs are filtered, ordered, capped, written to JSON, read back and searched.
 * Tabs enter through add, which stamps a batch with one time and puts its last tab first; encoded
 * turns the list into text and decode rebuilds it entry by entry, so one bad entry does not cost
 * the others. The tests share a fixed time on a whole second, because the written date has no
 * fractions and a round trip can then be compared exactly.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

using namespace morvane;
using namespace std::chrono;

namespace {
MacTab tab(std::string url, std::string title = "") { return MacTab{UUID::random(), std::move(url), std::move(title), std::nullopt}; }
const auto when = sys_days{2026y / 3 / 5} + 9h + 41min + 7s;
}  // namespace

TEST(MacArchive, SkipsPagesNotWorthKeepingAndPutsTheLastFirst) {
    MacArchive archive;
    // The settings address has spaces around it and an upper-case scheme, so the filter has to
    // trim and ignore case before comparing.
    archive.add({tab(""), tab("about:blank"), tab("  MORVANE://Settings "), tab(TaskAddress{UUID::random()}.url())}, when);
    EXPECT_TRUE(archive.tabs.empty());
    archive.add({tab("https://a.test/", "A"), tab("https://b.test/", "B"), tab("https://c.test/", "C")}, when);
    ASSERT_EQ(archive.tabs.size(), 3u);
    EXPECT_EQ(archive.tabs[0].title, "C");
    EXPECT_EQ(archive.tabs[2].title, "A");
    EXPECT_EQ(archive.tabs[0].archivedAt, archive.tabs[2].archivedAt);
    // An address already in the archive is not merged: the second A becomes a fourth entry with an
    // id of its own.
    archive.add({tab("https://a.test/", "A")}, when + 1s);
    EXPECT_EQ(archive.tabs.size(), 4u);
    EXPECT_NE(archive.tabs[0].id, archive.tabs[3].id);
    auto id = archive.tabs[0].id;
    archive.remove(id);
    // An id that matches nothing leaves the list alone, so four entries less the one removed above
    // gives three.
    archive.remove(UUID::random());
    EXPECT_EQ(archive.tabs.size(), 3u);
}

// What the archive shows is what its file holds: a tab whose address the file cannot keep even
// in part makes no entry, and one it keeps in part is written as kept.
TEST(MacArchive, MakesNoEntryItCannotWrite) {
    MacArchive archive;
    const std::string huge = "data:text/html," + std::string(70 << 10, 'x');
    // Both addresses run past 71,680 characters, but this one still has a usable part once its
    // query is dropped, while the data address has nothing shorter that would open the same page.
    const std::string longQuery = "https://a.test/page?" + std::string(70 << 10, 'q');
    auto made = archive.add({tab(huge, "Huge"), tab("https://b.test/", "B"), tab(longQuery, "Long")}, when);
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(archive.tabs.size(), 2u);
    EXPECT_EQ(archive.tabs[0].title, "Long");
    EXPECT_EQ(archive.tabs[1].title, "B");
    std::size_t written = 0;
    auto bytes = archive.encoded(std::size_t(-1), &written);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(written, archive.tabs.size());
    const auto read = MacArchive::decode(*bytes);
    ASSERT_EQ(read.tabs.size(), archive.tabs.size());
    EXPECT_EQ(read.tabs[0].url, "https://a.test/page");
}

TEST(MacArchive, KeepsTheNewestFiveHundred) {
    MacArchive archive;
    std::vector<MacTab> many;
    // The batch is reversed on the way in, so s0, pushed first, ends up last. One more tab then
    // pushes s0 out and leaves s1 at the end.
    for (int i = 0; i < 500; ++i) many.push_back(tab("https://s" + std::to_string(i) + ".test/"));
    archive.add(many, when);
    ASSERT_EQ(archive.tabs.size(), 500u);
    EXPECT_EQ(archive.tabs.back().url, "https://s0.test/");
    archive.add({tab("https://newest.test/")}, when);
    ASSERT_EQ(archive.tabs.size(), 500u);
    EXPECT_EQ(archive.tabs.front().url, "https://newest.test/");
    EXPECT_EQ(archive.tabs.back().url, "https://s1.test/");
}

TEST(MacArchive, WritesTheFileFormatAndReadsItBack) {
    MacArchive archive;
    // Pushing straight into the list bypasses add, which gives the entry a known id and a time
    // half a second past the whole one. The text must then show the id in upper case, the keys
    // sorted, the slashes escaped and the half second gone.
    archive.tabs.push_back({*UUID::fromString("3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b"), "Caf\u00e9", "https://x.test/a", when + 500ms});
    auto text = archive.encoded();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"tabs\":[{\"archivedAt\":\"2026-03-05T09:41:07Z\",\"id\":\"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B\","
                     "\"title\":\"Caf\u00e9\",\"url\":\"https:\\/\\/x.test\\/a\"}]}");
    auto back = MacArchive::decode(*text);
    ASSERT_EQ(back.tabs.size(), 1u);
    EXPECT_EQ(back.tabs[0].url, "https://x.test/a");
    EXPECT_EQ(back.tabs[0].archivedAt, when);
    // A title that is not UTF-8 still writes, so later closes are kept too.
    archive.add({tab("https://y.test/", "bad\xff")}, when);
    auto broken = archive.encoded();
    ASSERT_TRUE(broken);
    EXPECT_EQ(MacArchive::decode(*broken).tabs.size(), 2u);
}

TEST(MacArchive, ReadsEntryByEntry) {
    std::string good = R"({"archivedAt":"2026-03-05T09:41:07Z","id":"3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b","title":"","url":"https://g.test/"})";
    struct Case { std::string json; std::size_t entries; };
    // An entry without a title is dropped while its neighbour stays, and a date with fractional
    // seconds is refused. Text that is not an object with a list gives an empty archive rather
    // than an error.
    for (const auto& c : std::vector<Case>{
             {R"({"tabs":[)" + good + "]}", 1},
             {R"({"tabs":[{"archivedAt":"2026-03-05T09:41:07Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","url":"u"},)" + good + "]}", 1},
             {R"({"tabs":[{"archivedAt":"2026-03-05T09:41:07.250Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"","url":"u"}]})", 0},
             {"not json", 0},
             {"[]", 0},
             {"{}", 0},
         })
        EXPECT_EQ(MacArchive::decode(c.json).tabs.size(), c.entries) << c.json;
}

TEST(MacArchive, ReadsOnlyDatesTheClockHoldsAndWritesThemBackUnchanged) {
    auto entry = [](std::string date) {
        return R"({"tabs":[{"archivedAt":")" + date + R"(","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"","url":"u"}]})";
    };
    // No value in written means that the entry must be dropped and reported. The limits are those
    // of a signed 64-bit count of nanoseconds around 1970. A day or second past its unit carries
    // over: 2026-02-30T10:00:60 becomes 2 March, 10:01:00, as that February has 28 days. Month 13
    // is refused instead.
    struct Case { std::string date; std::optional<std::string> written; };
    for (const auto& c : std::vector<Case>{
             {"2026-03-05T09:41:07Z", "2026-03-05T09:41:07Z"},
             {"1677-09-21T00:12:44Z", "1677-09-21T00:12:44Z"},  // the clock's first whole second
             {"2262-04-11T23:47:16Z", "2262-04-11T23:47:16Z"},  // and its last
             {"1677-09-21T00:12:43Z", std::nullopt},
             {"2262-04-11T23:47:17Z", std::nullopt},
             {"7945-03-05T09:41:07Z", std::nullopt},
             {"0999-12-31T23:59:59Z", std::nullopt},
             {"0000-01-01T00:00:00Z", std::nullopt},
             // Past the end of a unit, a date rolls over as it always did.
             {"2026-02-30T10:00:60Z", "2026-03-02T10:01:00Z"},
             {"2026-13-01T00:00:00Z", std::nullopt},
         }) {
        bool dropped = false;
        auto archive = MacArchive::decode(entry(c.date), &dropped);
        EXPECT_EQ(dropped, !c.written) << c.date;
        ASSERT_EQ(archive.tabs.size(), c.written ? 1u : 0u) << c.date;
        if (c.written) EXPECT_NE(archive.encoded()->find("\"archivedAt\":\"" + *c.written + "\""), std::string::npos) << c.date;
    }
    EXPECT_EQ(isoDateText(system_clock::time_point{}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoDateText(sys_days{1999y / 12 / 31} + 23h + 59min + 59s + 999ms), "1999-12-31T23:59:59Z");
    // Before 1970 the time is negative, here -999 ms. Rounding toward zero would print
    // 1970-01-01T00:00:00Z, so the fraction has to be rounded down.
    EXPECT_EQ(isoDateText(sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 1ms), "1969-12-31T23:59:59Z");
}

TEST(MacArchive, TellsWhenReadingLeftSomethingOut) {
    struct Case { std::string json; bool dropped; };
    for (const auto& c : std::vector<Case>{
             {R"({"tabs":[]})", false},
             {"{}", false},
             {R"({"tabs":[1]})", true},
             {R"({"tabs":{}})", true},
             {R"({"tabs":null})", false},
             {"[]", true},
             {"not json", true},
             {"", true},
         }) {
        // Starting from the opposite value proves that decode sets the flag in both outcomes, not
        // just when something was dropped.
        bool dropped = !c.dropped;
        (void)MacArchive::decode(c.json, &dropped);
        EXPECT_EQ(dropped, c.dropped) << c.json;
    }
}

TEST(MacArchive, SearchesTitleAndAddressIgnoringCase) {
    MacArchive archive;
    archive.tabs = {{UUID::random(), "", "https://www.untitled.test/page", when},
                    {UUID::random(), "\u00c9cole Notes", "https://notes.test/", when}};
    EXPECT_EQ(archive.shown("  \t").size(), 2u);
    EXPECT_EQ(archive.shown("UNTITLED").size(), 1u);
    EXPECT_EQ(archive.shown("\u00e9cole").size(), 1u);
    EXPECT_EQ(archive.shown(" notes ").size(), 1u);
    EXPECT_EQ(archive.tabs[0].displayTitle(), "untitled.test");
    // The query is matched as one phrase. Both words occur in the first address, but not with a
    // space between them, so nothing is found.
    EXPECT_EQ(archive.shown("untitled.test page").size(), 0u);
}
