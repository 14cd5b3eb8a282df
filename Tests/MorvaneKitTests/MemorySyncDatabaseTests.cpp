#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneKit/Sync/MemorySyncDatabase.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using Kind = SyncFailure::Kind;

namespace {

const Date now = *ISO8601::date("2025-01-01T00:00:00Z");

SyncRecord record(UUID id, std::string title = "T") {
    return SyncRecord{.id = id, .kind = SyncRecord::Kind::tab, .spaceID = UUID{}, .spaceTitle = "S", .parentID = std::nullopt,
                      .position = 0, .title = std::move(title), .url = "https://a.example", .modifiedAt = now, .deleted = false};
}

template <class T>
T run(Task<T> task) {
    auto result = test::runTask(std::move(task));
    if (!result) throw std::runtime_error("the operation did not finish");
    return std::move(*result);
}

SyncFetch fetch(MemorySyncDatabase& db, std::optional<SyncBytes> token) { return run(db.fetchChanges(std::move(token))).value(); }

SyncSendOutcome sendOne(MemorySyncDatabase& db, const SyncRecord& r, std::optional<SyncBytes> tag) {
    auto outcomes = run(db.send({{r, std::move(tag)}})).value();
    return outcomes.at(r.id);
}

}  // namespace

TEST(MemorySyncDatabase, UnpreparedAndFailuresStopEveryOperation) {
    MemorySyncDatabase db;
    EXPECT_EQ(run(db.accountStatus()), SyncAccountStatus::available);
    EXPECT_EQ(run(db.fetchChanges(std::nullopt)).error().kind, Kind::zoneMissing);
    EXPECT_EQ(run(db.send({})).error().kind, Kind::zoneMissing);
    EXPECT_EQ(db.sendCalls(), 0);
    ASSERT_TRUE(run(db.prepare()).has_value());

    db.failure = SyncFailure::of(Kind::network);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run(db.accountStatus()).error(), SyncFailure::of(Kind::network));
        EXPECT_EQ(run(db.send({})).error(), SyncFailure::of(Kind::network));
    }
    db.failure.reset();
    db.failNext = {SyncFailure::of(Kind::network), SyncFailure::of(Kind::noAccount)};
    EXPECT_EQ(run(db.send({})).error().kind, Kind::network);
    EXPECT_EQ(run(db.prepare()).error().kind, Kind::noAccount);
    EXPECT_TRUE(run(db.send({})).has_value());
    EXPECT_EQ(db.sendCalls(), 1);
}

TEST(MemorySyncDatabase, FetchPagesByLatestSave) {
    MemorySyncDatabase db;
    ASSERT_TRUE(run(db.prepare()).has_value());
    const UUID a = UUID::random(), b = UUID::random();
    db.write(record(a));
    db.write(record(b));
    db.write(record(a, "again"));
    const auto all = fetch(db, std::nullopt);
    ASSERT_EQ(all.changed.size(), 2u);
    EXPECT_EQ(all.changed[0], (RemoteSyncRecord{record(b), "v1"}));
    EXPECT_EQ(all.changed[1], (RemoteSyncRecord{record(a, "again"), "v2"}));
    EXPECT_FALSE(all.moreComing);
    EXPECT_EQ(all.token, "3");
    const auto none = fetch(db, "3");
    EXPECT_TRUE(none.changed.empty());
    EXPECT_EQ(none.token, "3");
    EXPECT_EQ(fetch(db, "not a number").changed.size(), 2u);

    MemorySyncDatabase paged;
    ASSERT_TRUE(run(paged.prepare()).has_value());
    paged.pageSize = 2;
    for (int i = 0; i < 5; ++i) paged.write(record(UUID::random()));
    std::optional<SyncBytes> token;
    std::vector<std::pair<std::size_t, std::string>> pages;
    for (bool more = true; more;) {
        const auto page = fetch(paged, token);
        pages.emplace_back(page.changed.size(), *page.token);
        more = page.moreComing;
        token = page.token;
    }
    EXPECT_EQ(pages, (std::vector<std::pair<std::size_t, std::string>>{{2, "2"}, {2, "4"}, {1, "5"}}));
}

TEST(MemorySyncDatabase, SendTestsTheTagAndDropZoneStartsOver) {
    MemorySyncDatabase db;
    ASSERT_TRUE(run(db.prepare()).has_value());
    const auto r = record(UUID::random());
    EXPECT_EQ(sendOne(db, r, std::nullopt), SyncSendOutcome(SyncSaved{"v1"}));
    EXPECT_EQ(sendOne(db, r, "v1"), SyncSendOutcome(SyncSaved{"v2"}));
    const SyncSendOutcome clash = SyncConflict{{r, "v2"}};
    EXPECT_EQ(sendOne(db, r, "v1"), clash);
    EXPECT_EQ(sendOne(db, r, std::nullopt), clash);

    // Twice in one send with one tag: the second clashes with the first.
    auto outcomes = run(db.send({{r, "v2"}, {r, "v2"}})).value();
    EXPECT_EQ(outcomes.at(r.id), SyncSendOutcome(SyncConflict{{r, "v3"}}));
    db.write(record(r.id, "elsewhere"));
    EXPECT_EQ(sendOne(db, r, "v3"), SyncSendOutcome(SyncConflict{{record(r.id, "elsewhere"), "v4"}}));

    const auto token = fetch(db, std::nullopt).token;
    db.dropZone();
    EXPECT_TRUE(db.stored().empty());
    EXPECT_FALSE(db.prepared());
    EXPECT_EQ(run(db.fetchChanges(token)).error().kind, Kind::zoneMissing);
    ASSERT_TRUE(run(db.prepare()).has_value());
    EXPECT_EQ(run(db.fetchChanges(token)).error().kind, Kind::changeTokenExpired);
    EXPECT_EQ(run(db.fetchChanges("junk")).error().kind, Kind::changeTokenExpired);
    EXPECT_EQ(sendOne(db, r, "v4"), SyncSendOutcome(SyncSaved{"v1"}));
    const auto after = fetch(db, std::nullopt);
    ASSERT_EQ(after.changed.size(), 1u);
    EXPECT_EQ(after.token, "5");  // serials go on counting
}
