/*
 * Checks the records of finished and running downloads and the lists built from them. Finished
 * entries are stored as JSON, reduced to the newest for a path and stripped of incognito ones
 * before saving; running ones supply the progress figure and decide whether the bin is held. The
 * tray and the library then merge both kinds into rows, with private and ordinary downloads shown
 * apart. Times are passed in as plain seconds and file existence as a function, so no clock or
 * disk is involved.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "MorvaneCore/Downloads/DownloadList.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;
using namespace morvane::DownloadList;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

// Each call draws a random id, so two entries with the same path and date are still different
// records. The tie between a11 and a11b below depends on this.
Entry entry(std::string path, double date, bool incognito = false) { return Entry{UUID::random(), std::move(path), at(date), std::nullopt, incognito}; }

Live live(std::uint32_t id, double started, std::int64_t received, std::int64_t total) {
    return Live(id, "f" + std::to_string(id), "", at(started), received, total, 0, at(started));
}

// Finished rows are shown by path, because their ids are random and could not be written into an
// expected list; running rows have a predictable id such as live-9.
std::vector<std::string> ids(const std::vector<Listed>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.finished() ? r.finished()->path : r.id());
    return out;
}

const FileExists everything = [](const std::string&) { return true; };

TEST(DownloadListEntry, JsonKeepsProfileOnlyWhenPresentAndNeverIncognito) {
    const UUID id = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    Entry e{id, "/home/me/Downloads/a.pdf", at(100), std::nullopt, true};
    // The entry is incognito, yet the JSON has no trace of it, so the flag comes back false when
    // read. Such entries must therefore be filtered out before saving, which saved does.
    EXPECT_EQ(Json(e).dump(), R"({"date":100.0,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","path":"/home/me/Downloads/a.pdf"})");
    e.profile = "work";
    auto back = decodeJson<Entry>(Json(e).dump());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->incognito);
    EXPECT_EQ(back->profile, "work");
    EXPECT_EQ(back->name(), "a.pdf");
    EXPECT_EQ((Entry{id, "/a/b/", at(0)}).name(), "b");
    // The four bad records lack an id, have a number as path, have an id that is no UUID, and lack
    // a date. A null profile and an unknown key are tolerated in the record after them.
    for (const char* bad : {R"({"path":"/a","date":1})", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","path":3,"date":1})",
                            R"({"id":"nope","path":"/a","date":1})", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","path":"/a"})"})
        EXPECT_FALSE(decodeJson<Entry>(bad)) << bad;
    EXPECT_TRUE(decodeJson<Entry>(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","path":"/a","date":1,"profile":null,"x":1})"));
}

TEST(DownloadList, ProgressCountsRunningDownloadsThatReportASize) {
    EXPECT_EQ(progress({}), std::nullopt);
    auto failed = live(1, 0, 5, 10);
    failed.failed = true;
    auto cancelled = live(2, 0, 5, 10);
    cancelled.cancelled = true;
    EXPECT_EQ(progress({failed, cancelled}), std::nullopt);
    EXPECT_EQ(progress({live(3, 0, 10, 0)}), std::nullopt);
    // A download without a total and a failed one add nothing to either sum, so 50 of 100 stays
    // one half. Counting the 10 bytes of the unsized one would give 0.6.
    EXPECT_DOUBLE_EQ(*progress({live(4, 0, 50, 100), live(5, 0, 10, 0), failed}), 0.5);
    // More bytes than announced are capped, so the figure stays at 1 and not 3.
    EXPECT_DOUBLE_EQ(*progress({live(6, 0, 300, 100)}), 1.0);
    auto paused = live(7, 0, 25, 100);
    paused.paused = true;
    EXPECT_DOUBLE_EQ(*progress({paused}), 0.25);
    // Announced totals near the largest count add up without wrapping to a negative sum.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The first two give about 1.5 times the largest count over 2 times, or 0.75. A 64-bit sum of
    // the totals would overflow, and the -5 of 10 is too small to matter.
    auto progressOfHuge = progress({live(8, 0, most / 2, most), live(9, 0, most, most), live(10, 0, -5, 10)});
    ASSERT_TRUE(progressOfHuge);
    EXPECT_GT(*progressOfHuge, 0.5);
    EXPECT_LE(*progressOfHuge, 1.0);
}

TEST(DownloadList, TheBinIsHeldByPausedOrMovingDownloads) {
    auto moving = live(1, 0, 0, 0);
    // A moving download holds the bin for less than 30 seconds after its last date, 0 here, and 30
    // itself is already too late. A paused one holds it however much time passes, unless it has
    // also failed.
    EXPECT_TRUE(holdsBin({moving}, at(29.9)));
    EXPECT_FALSE(holdsBin({moving}, at(30)));
    auto paused = moving;
    paused.paused = true;
    EXPECT_TRUE(holdsBin({paused}, at(1e6)));
    paused.failed = true;
    EXPECT_FALSE(holdsBin({paused}, at(1)));
    EXPECT_FALSE(holdsBin({}, at(1)));
}

TEST(DownloadList, QuietEndingsFollowWhatLiesOnDisk) {
    // Equal numbers of 100 give complete only in the row where the last flag is set. With 0 and no
    // third value the answer is cancelled, but the last flag withholds it. A mismatch such as 99
    // against 100 gives no ending at all.
    EXPECT_EQ(quietEnding(100, true, 100, false), std::nullopt);
    EXPECT_EQ(quietEnding(0, false, 500, false), std::nullopt);
    EXPECT_EQ(quietEnding(0, false, std::nullopt, false), Ending::cancelled);
    EXPECT_EQ(quietEnding(0, false, std::nullopt, true), std::nullopt);
    EXPECT_EQ(quietEnding(100, false, 100, true), Ending::complete);
    EXPECT_EQ(quietEnding(100, false, 99, false), std::nullopt);
}

TEST(DownloadList, NewestPerPathKeepsTheLastOfTheLatestInInputOrder) {
    auto a10 = entry("/a", 10), other = entry("/b", 5), a11 = entry("/a", 11), a11b = entry("/a", 11), late = entry("/c", 1);
    // The survivors keep their places in the input and are not sorted by date: /c with date 1
    // stays last. Of the two entries for /a at 11, the later in the input wins.
    EXPECT_EQ(newestPerPath({a10, other, a11, a11b, late}), (std::vector<Entry>{other, a11b, late}));
    // An earlier date never replaces a later one.
    EXPECT_EQ(newestPerPath({a11, a10}), std::vector<Entry>{a11});
    // The same record twice is kept twice.
    EXPECT_EQ(newestPerPath({a10, a10}), (std::vector<Entry>{a10, a10}));
    auto hidden = entry("/p", 1, true);
    EXPECT_EQ(saved({hidden, other}), std::vector<Entry>{other});
}

TEST(DownloadList, TrayShowsTheNewestRowsOldestFirst) {
    const auto finished = entry("/d/x", 100), gone = entry("/d/gone", 150), shot = entry("/s/shot.png", 100), secret = entry("/d/p", 120, true);
    const auto running = live(9, 100, 1, 2);
    auto privateLive = live(8, 90, 1, 2);
    privateLive.incognito = true;
    std::vector<std::string> asked;
    const FileExists exists = [&](const std::string& p) {
        asked.push_back(p);
        return p != "/d/gone";
    };
    auto rows = tray({finished, gone, secret}, {running, privateLive}, {shot}, 10, false, exists);
    // Equal dates: finished, then screenshots, then live.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"/d/x", "/s/shot.png", "live-9"}));
    // The private entry is never looked up on disk when ordinary rows are wanted, and running
    // downloads are not looked up either, since their rows do not depend on a finished file.
    EXPECT_EQ(asked, (std::vector<std::string>{"/d/x", "/d/gone", "/s/shot.png"}));
    // The limit cuts from the old end. All three rows have date 100, so the tie order decides and
    // the finished /d/x is the one to go.
    EXPECT_EQ(ids(tray({finished, gone, secret}, {running, privateLive}, {shot}, 2, false, exists)),
              (std::vector<std::string>{"/s/shot.png", "live-9"}));
    EXPECT_TRUE(tray({finished}, {running}, {shot}, 0, false, exists).empty());
    // The private view is exclusive: it leaves out ordinary downloads and screenshots alike, and
    // puts live-8 from 90 before the file from 120.
    EXPECT_EQ(ids(tray({finished, secret}, {running, privateLive}, {shot}, 10, true, everything)),
              (std::vector<std::string>{"live-8", "/d/p"}));
}

TEST(DownloadList, LibraryListsNewestFirstAndMatchesNamesInAnyCase) {
    const auto report = entry("/d/Annual Report.pdf", 100), photo = entry("/d/photo.jpg", 200), secret = entry("/d/secret.pdf", 300, true);
    auto running = live(3, 100, 0, 0);
    running.name = "REPORT draft.pdf";
    auto rows = library({report, photo, secret}, {running}, "", false, everything);
    // Newest first, but the tie at 100 still puts the finished file before the running one, as in
    // the tray.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"/d/photo.jpg", "/d/Annual Report.pdf", "live-3"}));
    // The query is trimmed before matching, so "REP" finds both names; one of only spaces, as
    // below, becomes empty and filters nothing.
    EXPECT_EQ(ids(library({report, photo}, {running}, "  REP\t", false, everything)),
              (std::vector<std::string>{"/d/Annual Report.pdf", "live-3"}));
    EXPECT_EQ(library({report, photo}, {running}, "   ", false, everything).size(), 3u);
    EXPECT_EQ(ids(library({report, photo}, {}, "", false, [](const std::string& p) { return p != "/d/photo.jpg"; })),
              std::vector<std::string>{"/d/Annual Report.pdf"});
    EXPECT_EQ(ids(library({report, secret}, {}, "", true, everything)), std::vector<std::string>{"/d/secret.pdf"});
    EXPECT_EQ(rows[2].id(), "live-3");
    EXPECT_EQ(rows[0].id(), photo.id.string());
}

}  // namespace
