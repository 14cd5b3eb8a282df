#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneKit/Sync/MemorySyncDatabase.h"
#include "MorvaneKit/Sync/MobileSyncEngine.h"
#include "Tests/MorvaneKitTests/SyncDatabases.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using Kind = SyncFailure::Kind;
using Status = MobileSyncStatus;

namespace {

const Date now = *ISO8601::date("2025-01-01T00:00:00Z");

SyncPass pass(MobileSyncEngine& engine, SyncDatabase& db) {
    return test::finish(engine.sync(db));
}

// A document with `count` pinned tabs in a folder-less pinned container.
SidebarDocument withTabs(int count, SidebarDocument document = SidebarDocument::fresh(now)) {
    const UUID pinned = document.spaces[0].pinnedContainerID;
    for (int i = 0; i < count; ++i) {
        auto tab = SidebarItem::tab("https://" + std::to_string(i) + ".example", "T", pinned, now);
        for (auto& item : document.items)
            if (item.id == pinned) item.children.push_back(tab.id);
        document.items.push_back(std::move(tab));
    }
    return document;
}

// The engine's passes on each database: the one in memory and the cloud one on a real server.
template <class Backend>
class MobileSyncEngineOn : public testing::Test {
protected:
    static void SetUpTestSuite() { problem() = Backend::startServer(); }
    static void TearDownTestSuite() { Backend::stopServer(); }
    static std::optional<std::string>& problem() {
        static std::optional<std::string> held;
        return held;
    }
    void SetUp() override {
        if (problem()) MORVANE_PEER_MISSING(*problem());
        backend.emplace();
        db.emplace(backend->database());
    }
    std::optional<Backend> backend;
    std::optional<test::HookedDatabase> db;
};

using Backends = testing::Types<test::MemoryBackend, test::CloudBackend>;
class BackendNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, test::MemoryBackend> ? "Memory" : "Cloud";
    }
};
TYPED_TEST_SUITE(MobileSyncEngineOn, Backends, BackendNames);

}  // namespace

TEST(MobileSyncEngine, StateJsonIsStrict) {
    MobileSyncEngine engine;
    engine.noteLocal(withTabs(2), now);
    engine.state.tags.emplace(engine.state.pending.begin()->first, "v1");
    engine.state.failures = 2;
    const Json written = engine.state;
    EXPECT_FALSE(written.contains("token"));
    EXPECT_EQ(written.get<MobileSyncState>(), engine.state);
    EXPECT_TRUE(written["pending"].contains(engine.state.pending.begin()->first.string()));

    Json withToken = written;
    withToken["token"] = "17";
    EXPECT_EQ(withToken.get<MobileSyncState>().token, "17");
    withToken["token"] = std::string(MobileSyncState::maxOpaqueBytes + 1, '7');
    EXPECT_EQ(withToken.get<MobileSyncState>().token, std::nullopt);  // malformed reads as none
    for (const char* key : {"shadow", "tags", "pending", "prepared", "failures", "local"}) {
        Json j = written;
        j.erase(key);
        EXPECT_THROW(j.get<MobileSyncState>(), JsonDecodingError) << key;
    }
    Json badKey = written;
    badKey["local"]["not an id"] = written["pending"].begin().value();
    EXPECT_THROW(badKey.get<MobileSyncState>(), JsonDecodingError);
    Json badToken = written;
    badToken["token"] = 17;
    EXPECT_THROW(badToken.get<MobileSyncState>(), JsonDecodingError);
}

TYPED_TEST(MobileSyncEngineOn, TwoDevicesMeetThroughTheDatabase) {
    auto& db = *this->db;
    auto& backend = *this->backend;
    MobileSyncEngine a, b;
    // A pass with nothing to do prepares, fetches once and sends nothing.
    EXPECT_EQ(pass(a, db), (SyncPass{{}, Status::of(Status::Kind::upToDate), std::nullopt}));
    EXPECT_TRUE(backend.prepared());
    EXPECT_TRUE(db.batchSizes.empty());

    SidebarDocument mine = withTabs(450);
    a.noteLocal(mine, now);
    EXPECT_EQ(pass(a, db).status, Status::of(Status::Kind::upToDate));
    EXPECT_EQ(db.batchSizes, (std::vector<std::size_t>{200, 200, 50}));
    EXPECT_TRUE(a.state.pending.empty());
    EXPECT_EQ(backend.stored().size(), 450u);

    SidebarDocument theirs = SidebarDocument::fresh(now);
    theirs.spaces[0].id = mine.spaces[0].id;
    b.noteLocal(theirs, now);
    const auto fetched = pass(b, db);
    ASSERT_EQ(fetched.incoming.size(), 450u);
    EXPECT_EQ(fetched.incoming[0].position, 0);
    const auto applied = b.toApply(fetched.incoming, theirs, now);
    MobileSync::apply(applied, theirs, now);
    b.settle(theirs, now);
    b.noteLocal(theirs, now);
    EXPECT_TRUE(b.state.pending.empty());
    EXPECT_EQ(MobileSync::records(theirs, now), MobileSync::records(mine, now));

    // A survives a launch: the state read back finds nothing new.
    MobileSyncEngine relaunched{Json(a.state).get<MobileSyncState>()};
    relaunched.noteLocal(mine, now + std::chrono::hours(1));
    EXPECT_TRUE(relaunched.state.pending.empty());
    EXPECT_TRUE(pass(relaunched, db).incoming.empty());
}

TEST(MobileSyncEngine, FailuresEndThePassAsTheyShould) {
    struct Case {
        std::vector<SyncFailure> failNext;
        std::int64_t failuresBefore;
        SyncPass expected;
    };
    const auto stopped = [](SyncStopReason r, double after) { return SyncPass{{}, Status::stopped(r), after}; };
    const auto waiting = [](double after) { return SyncPass{{}, Status::of(Status::Kind::waiting), after}; };
    const std::vector<Case> cases{
        {{SyncFailure::tryLater(5000)}, 0, waiting(5000)},
        {{SyncFailure::tryLater()}, 2, waiting(120)},
        {{SyncFailure::of(Kind::network)}, 7, stopped(SyncStopReason::offline, 900)},
        {{SyncFailure::of(Kind::quotaExceeded)}, 0, stopped(SyncStopReason::storageFull, 3600)},
        {{SyncFailure::other("x")}, 0, stopped(SyncStopReason::unavailable, 30)},
        {{SyncFailure::of(Kind::noAccount)}, 0, stopped(SyncStopReason::noAccount, 3600)},
    };
    for (const auto& c : cases) {
        MemorySyncDatabase db;
        db.failNext.assign(c.failNext.begin(), c.failNext.end());
        MobileSyncEngine engine;
        engine.state.failures = c.failuresBefore;
        EXPECT_EQ(pass(engine, db), c.expected) << static_cast<int>(c.failNext[0].kind);
        EXPECT_EQ(engine.state.failures, c.failuresBefore + 1);
    }

    MemorySyncDatabase signedOut;
    signedOut.account = SyncAccountStatus::noAccount;
    MobileSyncEngine engine;
    EXPECT_EQ(pass(engine, signedOut), stopped(SyncStopReason::noAccount, 3600));
    EXPECT_FALSE(signedOut.prepared());  // no further call
    signedOut.account = SyncAccountStatus::temporarilyUnavailable;
    EXPECT_EQ(pass(engine, signedOut), waiting(60));
}

TYPED_TEST(MobileSyncEngineOn, ExpiredTokensAndAVanishedZoneStartOver) {
    auto& db = *this->db;
    auto& backend = *this->backend;
    MobileSyncEngine engine;
    engine.noteLocal(withTabs(3), now);
    ASSERT_EQ(pass(engine, db).status, Status::of(Status::Kind::upToDate));
    ASSERT_TRUE(engine.state.token);

    // Once in a fetch is retried from the beginning; twice ends the pass.
    db.expiringFetches = 1;
    EXPECT_EQ(pass(engine, db).status, Status::of(Status::Kind::upToDate));
    db.expiringFetches = 2;
    EXPECT_EQ(pass(engine, db), (SyncPass{{}, Status::of(Status::Kind::waiting), 0.0}));
    EXPECT_EQ(engine.state.token, std::nullopt);

    backend.dropZone();
    EXPECT_EQ(pass(engine, db), (SyncPass{{}, Status::of(Status::Kind::waiting), 0.0}));
    EXPECT_FALSE(engine.state.prepared);
    EXPECT_EQ(engine.state.pending.size(), 3u);
    EXPECT_EQ(pass(engine, db).status, Status::of(Status::Kind::upToDate));
    EXPECT_EQ(backend.stored().size(), 3u);
    EXPECT_EQ(engine.state.failures, 0);
}

TYPED_TEST(MobileSyncEngineOn, ClashesMissingAnswersAndNotesDuringAPass) {
    auto& db = *this->db;
    auto& backend = *this->backend;
    MobileSyncEngine engine;
    SidebarDocument document = withTabs(2);
    engine.noteLocal(document, now);
    // Another device saves an older version before every send: three rounds, then the pass ends.
    db.beforeSend = [&](std::vector<RemoteSyncRecord>& records) {
        for (const auto& r : records) {
            SyncRecord older = r.record;
            older.title = "older";
            older.modifiedAt = now - std::chrono::hours(1);
            backend.write(older);
        }
    };
    EXPECT_EQ(pass(engine, db).status, Status::of(Status::Kind::upToDate));
    EXPECT_EQ(db.batchSizes.size(), 3u);
    EXPECT_EQ(engine.state.pending.size(), 2u);  // the local versions kept winning

    // A send that answers for one record only: the other is an error of this pass.
    db.beforeSend = nullptr;
    UUID dropped;
    db.afterSend = [&](SyncSendOutcomes& outcomes) {
        dropped = outcomes.begin()->first;
        outcomes.erase(outcomes.begin());
    };
    const auto failed = pass(engine, db);
    EXPECT_EQ(failed.status, Status::stopped(SyncStopReason::unavailable));
    EXPECT_EQ(engine.state.pending.size(), 1u);
    EXPECT_TRUE(engine.state.pending.contains(dropped));

    // A note taken while a send is awaited waits for the pass to end.
    db.afterSend = nullptr;
    const SidebarDocument grown = withTabs(1, document);
    db.beforeSend = [&](std::vector<RemoteSyncRecord>&) {
        EXPECT_TRUE(engine.passRunning());
        engine.noteLocal(grown, now);
        const auto second = test::runTask(engine.sync(db));
        EXPECT_EQ(second->status, Status::of(Status::Kind::waiting));
    };
    EXPECT_EQ(pass(engine, db).status, Status::of(Status::Kind::upToDate));
    EXPECT_EQ(engine.state.pending.size(), 1u);  // the new tab, noted after the pass
    EXPECT_EQ(engine.state.local.size(), 3u);
}

// A note after additions, edits and removals spread over the ids' order (at its ends too): each
// kept, changed or added record and a marker for each removed one, held against the rule itself.
TEST(MobileSyncEngine, ANoteFindsAdditionsEditsAndRemovals) {
    for (int round = 0; round < 20; ++round) {
        SidebarDocument before = withTabs(40);
        MobileSyncEngine engine;
        engine.noteLocal(before, now);
        engine.state.shadow = engine.state.local;  // as if all were sent
        engine.state.pending.clear();

        SidebarDocument after = before;
        std::vector<UUID> removed;
        for (std::size_t i = 0; i < after.items.size(); ++i) {
            if (!after.items[i].isTab()) continue;
            if (i % 3 == 0) removed.push_back(after.items[i].id);
            else if (i % 5 == 0) after.items[i].tab()->savedURL = "https://edited.example";
        }
        after = withTabs(4, after.removing({removed.begin(), removed.end()}));
        for (auto& item : after.items) std::erase_if(item.children, [&](const UUID& id) { return std::ranges::count(removed, id) > 0; });

        const Date later = now + std::chrono::milliseconds(1500);
        const auto oldRecords = MobileSync::records(before, now), newRecords = MobileSync::records(after, later);
        SyncIDMap<SyncRecord> expected;
        for (const auto& [id, record] : newRecords)
            if (auto old = oldRecords.find(id); old == oldRecords.end() || !old->second.sameContent(record)) expected.emplace(id, record);
        for (const UUID& id : removed) {
            SyncRecord marker = oldRecords.at(id);
            marker.deleted = true;
            marker.modifiedAt = later;
            expected.emplace(id, marker);
        }
        engine.noteLocal(after, later);
        ASSERT_EQ(engine.state.pending, expected);
        ASSERT_EQ(engine.state.local, (SyncIDMap<SyncRecord>(newRecords.begin(), newRecords.end())));
    }
}
