/*
 * Checks the import of typed addresses from a Chromium history database. Reading gives rows from a
 * copy of the file, or a skip entry when it cannot be read; merging then folds the rows into the
 * existing history table and returns just the records that changed. Most of the reading tests
 * build small databases in a scratch folder, several of them shaped so that a query would run too
 * long or produce too much. Reading must stay bounded in time and size whatever the file holds.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <sqlite3.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Import/ImportedTypedHistory.h"

using namespace morvane;
using namespace morvane::ImportedTypedHistory;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

TEST(ImportedTypedHistory, ChromiumTimeStampsCountMicrosecondsFrom1601) {
    // The 11,644,473,600 seconds from 1601 to 1970 are taken off, so this stamp is the Unix epoch,
    // and the next one, 1,500,000 microseconds later, lies 1.5 seconds after it.
    EXPECT_EQ(chromiumDate(11'644'473'600'000'000), std::chrono::system_clock::from_time_t(0));
    EXPECT_EQ(chromiumDate(11'644'473'601'500'000), std::chrono::system_clock::from_time_t(0) + std::chrono::milliseconds(1500));
    // 1601 lies before what the clock can hold: it reads as the earliest moment, before any real visit.
    EXPECT_EQ(chromiumDate(0), distantPast());
    EXPECT_EQ(chromiumDate(-5), distantPast());
    EXPECT_EQ(query, "SELECT url, title, typed_count, visit_count, last_visit_time FROM urls\n"
                     "WHERE hidden = 0 AND typed_count > 0 ORDER BY typed_count DESC LIMIT 1000");
}

TEST(ImportedTypedHistory, RowsMergeUnderOneKeyAndOnlyChangesAreGiven) {
    // The first two rows are one page with and without the closing slash. The ftp address, the row
    // typed zero times and the text that is no address must all fall out, even where their typed
    // count is high.
    const std::vector<Row> rows{{"https://a.example", "", 2, 3, at(10)},
                                {"https://a.example/", "A", 3, 1, at(5)},
                                {"ftp://f.example/", "F", 9, 9, at(1)},
                                {"https://zero.example/", "Z", 0, 5, at(1)},
                                {"not an address", "N", 4, 1, at(1)},
                                {"https://b.example/x", "B", 1, 1, at(1)}};
    auto records = merging(rows, {}, std::nullopt);
    ASSERT_EQ(records.size(), 2u);
    // Sorted by typed count first, so the slash form comes first and names the key.
    EXPECT_EQ(records[0].url, "https://a.example/");
    // Counts add up within the import: 2 + 3 typed and 3 + 1 visits. The date is the later of the
    // two, and the title comes from the row that has one.
    EXPECT_EQ(records[0].typedCount, 5);
    EXPECT_EQ(records[0].visitCount, 4);
    EXPECT_EQ(records[0].lastVisit, at(10));
    EXPECT_EQ(records[0].title, "A");
    EXPECT_EQ(records[0].profiles, std::vector<std::string>{"default"});
    EXPECT_EQ(records[1].url, "https://b.example/x");

    const UUID profile = UUID::random();
    HistoryTable table;
    // This record already covers what the import brings: 9 typed against 5, 50 visits against 4, a
    // later visit, a title and the profile. Nothing changes, so it is not returned.
    HistoryEntry known("https://a.example/", "Known", at(100), 50);
    known.typedCount = 9;
    known.profiles = std::vector<std::string>{profile.string()};
    table.emplace(known.url, known);
    // Here the title, the typed count and the profile are still open, so the import fills them and
    // the record is returned.
    HistoryEntry bare("https://b.example/x", "", at(0), 0);
    table.emplace(bare.url, bare);
    records = merging(rows, table, profile);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].url, "https://b.example/x");
    EXPECT_EQ(records[0].title, "B");
    EXPECT_EQ(records[0].profiles, std::vector<std::string>{profile.string()});
    EXPECT_EQ(records[0].typedCount, 1);
}

TEST(ImportedTypedHistory, OnlyTheThousandMostTypedCount) {
    std::vector<Row> rows;
    // Row 500 is the one typed least, and it stands in the middle on purpose: cutting off the last
    // row as given would drop row 1000 instead. Merging therefore has to sort before it cuts.
    for (int i = 0; i < 1001; ++i) rows.push_back({"https://e.example/" + std::to_string(i), "", i == 500 ? 1 : 2, 1, at(0)});
    auto records = merging(rows, {}, std::nullopt);
    EXPECT_EQ(records.size(), 1000u);
    EXPECT_TRUE(std::ranges::none_of(records, [](const HistoryEntry& e) { return e.url == "https://e.example/500"; }));
}

// A folder of its own for a test. The destructor clears it even when a failed ASSERT leaves the
// test early.
struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        // g_mkdtemp writes the final name into this buffer, so it must be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/morvane-typed-XXXXXX";
        folder = g_mkdtemp(pattern);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

// ASSERT needs a function returning void, and a failure here leaves this helper and not the test
// that called it. The connection is closed at the end, so the file is complete before it is read.
void exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so its own function must free it; a null pointer is fine.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(ImportedTypedHistory, ReadsACopyAndRefusesWhatIsNoHistoryDatabase) {
    Scratch scratch;
    const auto history = scratch.folder / "History";
    // The second row is hidden and the fourth was never typed, which leaves two. The null title
    // must read as an empty one.
    exec(history,
         "CREATE TABLE urls(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, visit_count INTEGER, typed_count INTEGER,"
         " last_visit_time INTEGER, hidden INTEGER);"
         "INSERT INTO urls VALUES(1,'https://a.example/','A',4,2,11644473601000000,0),(2,'https://h.example/','H',1,5,0,1),"
         "(3,'https://b.example/',NULL,1,7,0,0),(4,'https://c.example/','C',3,0,0,0);");
    auto rows = read(history);
    ASSERT_TRUE(rows) << rows.error().reason.text();
    ASSERT_EQ(rows->size(), 2u);
    // The more often typed row comes first. Row holds the typed count before the visit count, the
    // reverse of the table, so the values 4, 2 inserted above appear as 2, 4 in the next line.
    EXPECT_EQ((*rows)[0], (Row{"https://b.example/", "", 7, 1, chromiumDate(0)}));
    EXPECT_EQ((*rows)[1], (Row{"https://a.example/", "A", 2, 4, std::chrono::system_clock::from_time_t(1)}));

    const auto text = scratch.folder / "Text";
    ASSERT_TRUE(writeFileAtomically(text, "not a database at all, but long enough to look like one to nobody"));
    const auto other = scratch.folder / "Other";
    exec(other, "CREATE TABLE visits(id INTEGER);");
    // Text is no database, Other has no urls table and Missing does not exist, yet all three give
    // the same entry. The folder must end with History, Text and Other alone: a fourth file would
    // mean that reading created Missing or left its copy behind.
    for (const auto& bad : {text, other, scratch.folder / "Missing"}) {
        auto refused = read(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(), ImportSkip::unreadable("Typed history", bad.string()));
        EXPECT_EQ(refused.error().reason.text(), "Could not be read");
    }
    // Nothing is left behind beside the file read.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.folder), {}), 3);
}

constexpr const char* urlsTable =
    "CREATE TABLE urls(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, visit_count INTEGER, typed_count INTEGER,"
    " last_visit_time INTEGER, hidden INTEGER);";

TEST(ImportedTypedHistory, AnEndlessViewRunsOutOfTimeAndOverlongValuesAreBounded) {
    Scratch scratch;
    const auto endless = scratch.folder / "Endless";
    // The recursion has no end, and sorting by typed count needs all rows before the first can be
    // given, so the query's LIMIT cannot stop it. Only the time limit does.
    exec(endless,
         "CREATE VIEW urls AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
         " SELECT 'https://e.example/' || i AS url, '' AS title, 1 AS visit_count, i AS typed_count, 0 AS last_visit_time,"
         " 0 AS hidden FROM n;");
    auto refused = read(endless, std::chrono::milliseconds(200));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ImportSkip::unreadable("Typed history", endless.string()));

    // A value made while the query runs is bounded too: this one would be 4 MB.
    const auto huge = scratch.folder / "Huge";
    // The text doubles 21 times from two bytes, which makes 2 * 2^21 = 4,194,304 bytes in the last
    // row. Such a value fails the whole read.
    exec(huge,
         "CREATE VIEW urls AS WITH RECURSIVE s(t, n) AS (SELECT 'ab', 0 UNION ALL SELECT t || t, n + 1 FROM s WHERE n < 21)"
         " SELECT 'https://h.example/' AS url, t AS title, 1 AS visit_count, n + 1 AS typed_count, 0 AS last_visit_time,"
         " 0 AS hidden FROM s;");
    EXPECT_FALSE(read(huge));

    const auto stored = scratch.folder / "History";
    // The first address is 70,021 bytes long and costs only its own row, although that row is
    // typed most. The title of the second has 4,095 bytes before a two-byte character, so a cut at
    // 4,096 would split it and leave invalid UTF-8.
    exec(stored, (std::string(urlsTable) +
                  "INSERT INTO urls VALUES(1, 'https://long.example/' || printf('%.*c', 70000, 'a'), 'L', 1, 9, 0, 0),"
                  "(2, 'https://kept.example/', printf('%.*c', 4095, 'x') || '\u00e9' || 'tail', 1, 5, 0, 0);")
                     .c_str());
    auto rows = read(stored);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].url, "https://kept.example/");
    // The two-byte character that crosses the cut is left out whole.
    EXPECT_EQ((*rows)[0].title, std::string(4095, 'x'));
}

// One function call is one step of the query, and the progress deadline is looked at only between
// steps: `instr` of a million bytes against half a million, never found, compares for seconds.
TEST(ImportedTypedHistory, NoFunctionRunsForWhatIsRead) {
    Scratch scratch;
    // hex writes two digits a byte, giving a million zeros to search for half a million zeros and
    // a "1". Nearly every position matches until the last character, which is what makes the
    // search slow.
    const std::string slow = "instr(hex(zeroblob(500000)), hex(zeroblob(250000)) || '1')";
    const auto view = scratch.folder / "View";
    // Creating the view does not work out the expression, so the setup stays quick.
    exec(view, ("CREATE VIEW urls AS SELECT 'https://v.example/' AS url, " + slow +
                " AS title, 1 AS visit_count, 1 AS typed_count, 0 AS last_visit_time, 0 AS hidden;")
                   .c_str());
    // The same in a column worked out as it is read, of a table that is otherwise the usual one.
    const auto computed = scratch.folder / "Computed";
    // A VIRTUAL column is computed when it is read and not when the row is inserted, so the slow
    // call would fall to the reader here as well.
    exec(computed, ("CREATE TABLE urls(id INTEGER PRIMARY KEY, url LONGVARCHAR, title AS (" + slow +
                    ") VIRTUAL, visit_count INTEGER, typed_count INTEGER, last_visit_time INTEGER, hidden INTEGER);"
                    "INSERT INTO urls(id, url, visit_count, typed_count, last_visit_time, hidden)"
                    " VALUES(1, 'https://c.example/', 1, 1, 0, 0);")
                       .c_str());
    for (const auto& file : {view, computed}) {
        // The time limit would not be enough, since the deadline cannot interrupt a call already
        // under way. Functions have to be refused for the read to keep to its limit.
        auto refused = read(file, std::chrono::milliseconds(200));
        ASSERT_FALSE(refused) << file << " gave " << refused->size() << " rows";
        EXPECT_EQ(refused.error(), ImportSkip::unreadable("Typed history", file.string()));
    }

    // A column stored when its row was written is a plain value to read.
    const auto stored = scratch.folder / "Stored";
    // With STORED, upper runs during the INSERT on the test's own connection, so the reader finds
    // finished text and needs no function.
    exec(stored,
         "CREATE TABLE urls(id INTEGER PRIMARY KEY, url LONGVARCHAR, title AS (upper(url)) STORED, visit_count INTEGER,"
         " typed_count INTEGER, last_visit_time INTEGER, hidden INTEGER);"
         "INSERT INTO urls(id, url, visit_count, typed_count, last_visit_time, hidden) VALUES(1, 'https://s.example/', 1, 2, 0, 0);");
    auto rows = read(stored);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].title, "HTTPS://S.EXAMPLE/");
}

// In WAL mode new rows go to a separate "-wal" file until a checkpoint moves them into the
// database. A copy of the main file alone would miss them, so the log has to be taken along.
TEST(ImportedTypedHistory, ACopyTakenWhileTheOwnerWritesReadsItsLog) {
    Scratch scratch;
    const auto history = scratch.folder / "History";
    sqlite3* owner = nullptr;
    ASSERT_EQ(sqlite3_open(history.c_str(), &owner), SQLITE_OK);
    // The owner keeps its connection open and its log unmerged, as a running browser does.
    const std::string sql = std::string("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") + urlsTable +
                            "INSERT INTO urls VALUES(1,'https://w.example/','W',1,3,0,0);";
    ASSERT_EQ(sqlite3_exec(owner, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Shows that the log really holds data; without it the test could pass without touching the
    // log.
    ASSERT_TRUE(std::filesystem::file_size(history.string() + "-wal") > 0);
    auto rows = read(history);
    // Closing the last connection merges the log and removes it, so this must come after the read.
    // It comes before the assertions so that a failure does not leave the connection open.
    sqlite3_close(owner);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].url, "https://w.example/");
}

}  // namespace
