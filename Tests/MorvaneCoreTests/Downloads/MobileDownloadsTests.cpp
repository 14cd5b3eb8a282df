/*
 * Checks the mobile downloads list, the texts of its rows, the progress of running downloads and
 * the question asked before one starts. The list tests build items with `item` and follow them
 * through adding, searching, clearing, grouping and a round trip through JSON. Progress tests pass
 * in both the start and the current moment, so speeds and times left come out exact. Sizes in the
 * row texts follow the rules of `fileByteCount`, which has its own table here.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Downloads/FileByteCount.h"
#include "MorvaneCore/Downloads/MobileDownloadAsk.h"
#include "MorvaneCore/Downloads/MobileDownloads.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

// Each item gets a random id, so two items made alike still differ. The source and the size are
// shared by all of them, and the search and row text tests rely on both.
MobileDownloads::Item item(std::string name, double date, std::optional<UUID> profile = std::nullopt) {
    return {UUID::random(), std::move(name), "https://www.files.example/get", at(date), 2'100'000, false, false, profile};
}

// Bytes and KB show whole numbers, MB can show one decimal and GB two, with trailing zeros
// dropped: 1'500'000'000 is "1.5 GB". Rounding can lift a value into the next unit, as 999'999
// would be 1000 KB and reads "1 MB". Zero is spelled out, and passing false drops the unit.
TEST(FileByteCount, ImitatesTheFileStyleFormatter) {
    struct Case {
        std::int64_t bytes;
        std::string withUnit, number;
    };
    for (const auto& c : std::vector<Case>{{0, "Zero KB", "Zero"},
                                           {1, "1 byte", "1"},
                                           {999, "999 bytes", "999"},
                                           {1000, "1 KB", "1"},
                                           {1499, "1 KB", "1"},
                                           {12'345, "12 KB", "12"},
                                           {999'499, "999 KB", "999"},
                                           {999'999, "1 MB", "1"},
                                           {2'000'000, "2 MB", "2"},
                                           {2'100'000, "2.1 MB", "2.1"},
                                           {1'250'000'000, "1.25 GB", "1.25"},
                                           {1'500'000'000, "1.5 GB", "1.5"},
                                           {3'000'000'000'000, "3 TB", "3"}}) {
        EXPECT_EQ(fileByteCount(c.bytes), c.withUnit) << c.bytes;
        EXPECT_EQ(fileByteCount(c.bytes, false), c.number) << c.bytes;
    }
}

TEST(MobileDownloads, JsonWritesFlagsOnlyWhenTrueAndFailsOnABrokenItem) {
    const UUID id = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    MobileDownloads list;
    list.add({id, "a.pdf", "https://x/", at(5), 10, false, true, std::nullopt});
    // The whole text is compared, so key order counts: keys are alphabetical. The false `failed`
    // flag and the absent profile are left out, and the date is a number of seconds.
    EXPECT_EQ(Json(list).dump(), R"({"items":[{"byAgent":true,"bytes":10,"date":5.0,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"a.pdf","source":"https://x/"}]})");
    EXPECT_EQ(decodeJson<MobileDownloads>(Json(list).dump()), list);
    // Missing or null items decode to an empty list and not to a failure.
    EXPECT_EQ(decodeJson<MobileDownloads>(R"({})"), MobileDownloads{});
    EXPECT_EQ(decodeJson<MobileDownloads>(R"({"items":null})"), MobileDownloads{});
    // A null flag reads as false, and a lowercase profile id equals the uppercase one.
    auto flags = decodeJson<MobileDownloads>(
        R"({"items":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"n","source":"s","date":0,"bytes":1,"failed":null,"profileID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}]})");
    ASSERT_TRUE(flags);
    EXPECT_FALSE(flags->items[0].failed);
    EXPECT_EQ(flags->items[0].profileID, id);
    // The second item lacks its id, source, date and size. One such item fails the whole list; it
    // is not skipped while the good one is kept.
    EXPECT_FALSE(decodeJson<MobileDownloads>(
        R"({"items":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"n","source":"s","date":0,"bytes":1},{"name":"n"}]})"));
}

TEST(MobileDownloads, ListOperationsProfilesAndSearch) {
    const UUID work = UUID::random();
    MobileDownloads list;
    const auto mine = item("Report.pdf", 1), theirs = item("photo.jpg", 2, work), third = item("notes.txt", 3);
    list.add(mine);
    list.add(theirs);
    list.add(third);
    // The latest addition comes first.
    EXPECT_EQ(list.items, (std::vector<MobileDownloads::Item>{third, theirs, mine}));
    EXPECT_EQ(list.forProfile(work).items, std::vector<MobileDownloads::Item>{theirs});
    // The query is trimmed and matched without regard to case, against the name here and the
    // source's host below. A blank query shows everything.
    EXPECT_EQ(list.shown("  REPORT\t"), std::vector<MobileDownloads::Item>{mine});
    EXPECT_EQ(list.shown("FILES.EXAMPLE").size(), 3u);
    EXPECT_EQ(list.shown("   ").size(), 3u);
    auto cleared = list;
    // Passing no profile explicitly clears just the items that have none, so the one under `work`
    // stays. Calling `clear()` without an argument, as at the end, empties the list for all
    // profiles.
    cleared.clear(std::nullopt);
    EXPECT_EQ(cleared.items, std::vector<MobileDownloads::Item>{theirs});
    list.remove({third.id, mine.id});
    EXPECT_EQ(list.items, std::vector<MobileDownloads::Item>{theirs});
    list.clear();
    EXPECT_TRUE(list.items.empty());
}

// "Today" goes by the calendar day, which is why the time zone is given: nine hours before 09:20
// is 00:20, still today. The week goes by elapsed time: 6 days and 23 hours is inside it, exactly
// 7 days is already "Older". A moment three days ahead is not today and lands in the week group.
TEST(MobileDownloads, GroupsByDay) {
    const Calendar utc = Calendar::inTimeZone("UTC");
    const Date now = std::chrono::system_clock::from_time_t(1'767'000'000);  // 09:20 UTC
    const double n = secondsSinceReferenceDate(now);
    MobileDownloads list;
    const auto older = item("older", n - 7 * 86'400), week = item("week", n - (6 * 86'400 + 23 * 3600)), early = item("early", n - 9 * 3600),
               future = item("future", n + 3 * 86'400);
    for (const auto& i : {older, week, early, future}) list.add(i);
    auto groups = list.grouped(now, utc);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (MobileDownloads::Group{"Today", {early}}));
    EXPECT_EQ(groups[1], (MobileDownloads::Group{"Earlier this week", {future, week}}));
    EXPECT_EQ(groups[2], (MobileDownloads::Group{"Older", {older}}));
    EXPECT_TRUE(MobileDownloads{}.grouped(now, utc).empty());
}

TEST(MobileDownloads, SafeAndFreeNames) {
    struct Case {
        std::string suggested, expected;
    };
    // Slashes and colons become underscores, and surrounding spaces and leading dots go. When
    // nothing is left, the name falls back to "Download".
    for (const auto& c : std::vector<Case>{{"a/b:c.txt", "a_b_c.txt"}, {"..x", "x"}, {" / ", "_"}, {"...", "Download"}, {"   ", "Download"}}) {
        EXPECT_EQ(MobileDownloads::safeName(c.suggested), c.expected) << c.suggested;
    }
    // The number goes before the last extension, starts at 2 and skips names already taken. An
    // empty name first becomes "Download" and is then numbered like any other. Names are compared
    // with case, so "A.pdf" is free beside "a.pdf".
    EXPECT_EQ(MobileDownloads::freeName("a.pdf", {"a.pdf", "a 2.pdf"}), "a 3.pdf");
    EXPECT_EQ(MobileDownloads::freeName("a.tar.gz", {"a.tar.gz"}), "a.tar 2.gz");
    EXPECT_EQ(MobileDownloads::freeName("", {"Download"}), "Download 2");
    EXPECT_EQ(MobileDownloads::freeName("A.pdf", {"a.pdf"}), "A.pdf");
    // The extension decides, in either case; "pkpass" without a dot is a bare name and gets the
    // preview.
    EXPECT_EQ(MobileDownloads::opening("Ticket.PKPASS"), MobileDownloads::Opening::walletPass);
    EXPECT_EQ(MobileDownloads::opening("pkpass"), MobileDownloads::Opening::preview);
}

TEST(MobileDownloads, RowTexts) {
    auto i = item("a.pdf", 0);
    EXPECT_EQ(MobileDownloads::detail(i), "files.example \u00B7 2.1 MB");
    EXPECT_EQ(MobileDownloads::padDetail(i), "2.1 MB \u00B7 files.example");
    i.byAgent = true;
    // This source yields no host, so `detail` is left with the size alone, while `padDetail` names
    // the agent's save in its place.
    i.source = "not an address";
    EXPECT_EQ(MobileDownloads::detail(i), "2.1 MB");
    EXPECT_EQ(MobileDownloads::padDetail(i), "2.1 MB \u00B7 saved by Morvane");
    // Failure replaces the whole of `padDetail`, size included, and does not touch `detail`.
    i.failed = true;
    EXPECT_EQ(MobileDownloads::padDetail(i), "Failed \u00B7 the connection dropped");
    EXPECT_EQ(MobileDownloads::detail(i), "2.1 MB");
}

TEST(MobileDownloadProgress, RowTextsByState) {
    using P = MobileDownloadProgress;
    const Date start = at(100);
    P p{UUID::random(), "a.zip", "https://www.files.example/a.zip", 500'000, std::nullopt, start, P::Running{}, false};
    EXPECT_EQ(p.detail(at(200)), "500 KB");
    EXPECT_EQ(p.fraction(), std::nullopt);
    p.expected = 2'100'000;
    // After 0.4 seconds it is too early to estimate, so no time left is shown. After 10 seconds
    // the average is 50'000 bytes a second, and the remaining 1'600'000 bytes take 32 seconds.
    EXPECT_EQ(p.detail(at(100.4)), "500 of 2.1 MB");
    EXPECT_EQ(p.detail(at(110)), "500 of 2.1 MB \u00B7 32 seconds left");
    EXPECT_DOUBLE_EQ(*p.fraction(), 500'000.0 / 2'100'000);
    p.state = P::Paused{};
    EXPECT_EQ(p.detail(at(110)), "Paused \u00B7 500 of 2.1 MB");
    p.state = P::Finished{};
    EXPECT_EQ(p.detail(at(110)), "500 KB \u00B7 files.example");
    p.state = P::Failed{0.426};
    EXPECT_EQ(p.detail(at(110)), "The connection dropped at 43%");
    p.state = P::Failed{0.5};
    EXPECT_EQ(p.detail(at(110)), "The connection dropped at 50%");
    struct Case {
        double seconds;
        std::string expected;
    };
    // Values are rounded to the nearest whole, with one second as the least: 89 seconds are 1.48
    // minutes and give 1, while 90 are 1.5 and give 2. Minutes are the largest unit, even for an
    // hour.
    for (const auto& c : std::vector<Case>{{0.3, "1 second left"},   {1, "1 second left"},       {59.4, "59 seconds left"},
                                           {89, "1 minute left"},     {90, "2 minutes left"},     {3600, "60 minutes left"}}) {
        EXPECT_EQ(P::timeLeft(c.seconds), c.expected) << c.seconds;
    }
}

TEST(MobileDownloadProgress, RingCountsRunningDownloadsWithASize) {
    using P = MobileDownloadProgress;
    auto d = [](std::int64_t received, std::optional<std::int64_t> expected, P::State state) {
        return P{UUID::random(), "", "", received, expected, Date{}, state, false};
    };
    EXPECT_EQ(P::ring({d(5, std::nullopt, P::Running{})}), std::nullopt);
    EXPECT_EQ(P::ring({d(5, 10, P::Paused{})}), std::nullopt);
    EXPECT_EQ(P::ring({}), std::nullopt);
    // Just the first two count, since the third has no size and the fourth is paused. They hold 35
    // bytes against 20 expected, so the result is 1.75 and is not capped at 1.
    EXPECT_DOUBLE_EQ(*P::ring({d(5, 10, P::Running{}), d(30, 10, P::Running{}), d(1, std::nullopt, P::Running{}), d(0, 100, P::Paused{})}), 1.75);
}

TEST(MobileDownloadAsk, DecisionsAndTexts) {
    using V = MobileSitePermissions::Value;
    using D = MobileDownloadAsk::Decision;
    // A blocked site is refused whatever the flags say. An allowed site does not by itself settle
    // the agent's case: with the second and third arguments true and the last false, the user is
    // still asked. Turning the last one on, or the second one off, leads to a plain download.
    EXPECT_EQ(MobileDownloadAsk::decide(V::block, true, false, true), D::refuse);
    EXPECT_EQ(MobileDownloadAsk::decide(V::block, false, false, false), D::refuse);
    EXPECT_EQ(MobileDownloadAsk::decide(V::ask, true, false, false), D::download);
    EXPECT_EQ(MobileDownloadAsk::decide(V::ask, true, true, true), D::download);
    EXPECT_EQ(MobileDownloadAsk::decide(V::allow, true, true, false), D::askForAgent);
    EXPECT_EQ(MobileDownloadAsk::decide(V::allow, false, true, false), D::download);
    EXPECT_EQ(MobileDownloadAsk::decide(V::ask, false, false, false), D::ask);
    EXPECT_EQ(MobileDownloadAsk::title("a.pdf"), "Download a.pdf?");
    EXPECT_EQ(MobileDownloadAsk::agentTitle("a.pdf"), "Save a.pdf?");
    EXPECT_EQ(MobileDownloadAsk::detail(2'100'000, "www.files.example"), "2.1 MB from files.example. It goes to Downloads in Files.");
    EXPECT_EQ(MobileDownloadAsk::detail(0, "WWW.files.example"), "from WWW.files.example. It goes to Downloads in Files.");
    EXPECT_EQ(MobileDownloadAsk::detail(std::nullopt, ""), "It goes to Downloads in Files.");
    EXPECT_EQ(MobileDownloadAsk::detail(5, ""), "5 bytes. It goes to Downloads in Files.");
    EXPECT_EQ(MobileDownloadAsk::agentSubtitle("", 3), "step 3");
    EXPECT_EQ(MobileDownloadAsk::agentSubtitle("Trip", std::nullopt), "Trip");
    EXPECT_EQ(MobileDownloadAsk::agentSubtitle("Trip", 2), "Trip \u00B7 step 2");
    EXPECT_EQ(MobileDownloadAsk::agentSubtitle("", std::nullopt), "");
}

}  // namespace
