#include <gtest/gtest.h>

#include <glib.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Sync/CloudSyncDatabase.h"
#include "MorvaneKit/Sync/MobileSyncEngine.h"
#include "Tests/MorvaneKitTests/SyncDatabases.h"
#include "Tests/Support/PeerInstall.h"

using namespace morvane;
using test::finish;
using Kind = SyncFailure::Kind;

namespace {

const Date now = *ISO8601::date("2025-01-01T00:00:00Z");

SyncRecord record(UUID id = UUID::random(), std::string title = "T") {
    return SyncRecord{.id = id, .kind = SyncRecord::Kind::tab, .spaceID = UUID::random(), .spaceTitle = "S",
                      .parentID = UUID::random(), .position = 2.5, .title = std::move(title), .url = "https://a.example",
                      .modifiedAt = now, .deleted = false};
}

SyncSendOutcome sendOne(SyncDatabase& db, const SyncRecord& r, std::optional<SyncBytes> tag) {
    auto outcomes = finish(db.send({{r, std::move(tag)}}));
    if (!outcomes) throw std::runtime_error("the send failed");
    return outcomes->at(r.id);
}

std::optional<SyncBytes> savedTag(const SyncSendOutcome& outcome) {
    const auto* saved = std::get_if<SyncSaved>(&outcome);
    return saved ? saved->tag : std::nullopt;
}

// Answers as a record server would, each request as the test says; the zone's marker and the
// account are there unless the test answers them itself.
struct StandIn {
    struct Answer {
        using Headers = std::vector<std::pair<std::string, std::string>>;
        Answer(int status = 200, std::string body = "", Headers headers = {}, bool cutShort = false)
            : status(status), body(std::move(body)), headers(std::move(headers)), cutShort(cutShort) {}
        int status;
        std::string body;
        Headers headers;
        bool cutShort;  // half the body, then the connection drops
    };
    std::unique_ptr<LoopbackServer> server;
    std::function<std::optional<Answer>(const LoopbackRequest&)> answer;
    std::vector<LoopbackRequest> seen;

    StandIn() {
        server = std::move(*LoopbackServer::start());
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            seen.push_back(request);
            std::optional<Answer> given = answer ? answer(request) : std::nullopt;
            Answer a = given ? *given : Answer{};
            if (!given) {
                if (request.path.ends_with("/_local/zone")) a.body = R"({"_id":"_local/zone","_rev":"0-1","zone":"Z"})";
                else if (request.path == "/_session") a.body = R"({"ok":true,"userCtx":{"name":"ann","roles":[]}})";
                else a = {404, R"({"error":"not_found","reason":"missing"})"};
            }
            for (const auto& [name, value] : a.headers) responder.setHeader(name, value);
            if (a.cutShort) {
                responder.beginStream(a.status, "application/json");
                responder.write(a.body.substr(0, a.body.size() / 2));
                responder.abort();
                return;
            }
            responder.send(a.status, a.body, "application/json");
        });
    }
    CloudSyncAccount account(std::string user = "") const {
        return *CloudSyncAccount::make(server->baseURL(), std::move(user), "morvane.test", "team/sidebar");
    }
};

const std::string goodPage =
    R"({"results":[{"id":"6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AA","seq":1,"changes":[],"doc":{"_id":"6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AA","_rev":"1-ab","kind":"tab","spaceID":"6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AB","modifiedAt":1735689600000}}],"last_seq":1})";

}  // namespace

TEST(CloudSyncAccount, AddressesAreReadNotPasted) {
    struct Case {
        const char* address;
        const char* user;
        const char* database;
        bool taken;
    };
    const Case cases[]{
        {"https://sync.example/couch", "ann", "sidebar", true},
        {"http://127.0.0.1:5984", "", "sidebar", true},
        {"http://localhost:5984/", "ann", "userdb-616e6e", true},
        {"http://sync.example", "ann", "sidebar", false},  // a password would cross the network in the clear
        {"https://ann:secret@sync.example", "", "sidebar", false},
        {"https://sync.example/?db=x", "", "sidebar", false},
        {"https://sync.example/#x", "", "sidebar", false},
        {"ftp://sync.example", "", "sidebar", false},
        {"file:///etc/passwd", "", "sidebar", false},
        {"sync.example", "", "sidebar", false},
        {"https://sync.example", "a:b", "sidebar", false},
        {"https://sync.example", "", "Sidebar", false},
        {"https://sync.example", "", "../_users", false},
        {"https://sync.example", "", "", false},
    };
    for (const auto& c : cases) {
        auto made = CloudSyncAccount::make(c.address, c.user, "morvane.test", c.database);
        EXPECT_EQ(made.has_value(), c.taken) << c.address << " " << c.user << " " << c.database;
        if (!made) {
            EXPECT_FALSE(made.error().empty());
        }
    }
}

TEST(CloudSyncDatabase, DocumentsAndTheirFallbacks) {
    SyncRecord full = record();
    SyncRecord bare = record();
    bare.parentID.reset();
    bare.url.reset();
    bare.deleted = true;
    bare.kind = SyncRecord::Kind::folder;
    for (const auto& r : {full, bare}) EXPECT_EQ(CloudSyncDatabase::record(CloudSyncDatabase::document(r)), r);
    const Json doc = CloudSyncDatabase::document(bare);
    EXPECT_EQ(doc["_id"], bare.id.string());
    EXPECT_EQ(doc["type"], "SidebarItem");
    EXPECT_EQ(doc["deleted"], 1);
    EXPECT_FALSE(doc.contains("parentID"));
    EXPECT_FALSE(doc.contains("url"));

    // Unusable: no usable name, kind, space or time.
    const Json good = CloudSyncDatabase::document(full);
    const std::vector<std::function<void(Json&)>> spoil{
        [](Json& d) { d["_id"] = "not-a-uuid"; },     [](Json& d) { d["kind"] = "window"; },
        [](Json& d) { d.erase("kind"); },             [](Json& d) { d["spaceID"] = 7; },
        [](Json& d) { d.erase("modifiedAt"); },       [](Json& d) { d["modifiedAt"] = "2025-01-01"; },
    };
    for (std::size_t i = 0; i < spoil.size(); ++i) {
        Json d = good;
        spoil[i](d);
        EXPECT_EQ(CloudSyncDatabase::record(d), std::nullopt) << i;
    }
    // The rest fall back.
    Json sparse = good;
    for (const char* key : {"title", "spaceTitle", "position", "deleted"}) sparse.erase(key);
    sparse["parentID"] = "nobody";
    sparse["url"] = 3;
    auto read = CloudSyncDatabase::record(sparse);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "");
    EXPECT_EQ(read->spaceTitle, "");
    EXPECT_EQ(read->position, 0);
    EXPECT_FALSE(read->deleted);
    EXPECT_EQ(read->parentID, std::nullopt);
    EXPECT_EQ(read->url, std::nullopt);
    // A live tab holds only a web address; a removal is read whatever its address.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://", "chrome://settings"}) {
        Json d = good;
        d["url"] = address;
        EXPECT_EQ(CloudSyncDatabase::record(d), std::nullopt) << address;
        d["deleted"] = 1;
        EXPECT_TRUE(CloudSyncDatabase::record(d)) << address;
    }
    for (const auto& [value, deleted] : std::vector<std::pair<Json, bool>>{{2, true}, {0, false}, {true, false}, {"1", false}}) {
        Json d = good;
        d["deleted"] = value;
        EXPECT_EQ(CloudSyncDatabase::record(d)->deleted, deleted) << value.dump();
    }
}

// Against a real server: only a store with revisions and a change feed shows saves under
// revisions, clashes, paging and a zone made again.
class CloudSyncOnPouch : public testing::Test {
protected:
    static void SetUpTestSuite() { problem() = test::CloudBackend::startServer(); }
    static void TearDownTestSuite() { test::CloudBackend::stopServer(); }
    static std::optional<std::string>& problem() {
        static std::optional<std::string> held;
        return held;
    }
    void SetUp() override {
        if (problem()) MORVANE_PEER_MISSING(*problem());
    }
};

TEST_F(CloudSyncOnPouch, SavesUnderRevisionsAndClashes) {
    test::CloudBackend backend;
    auto& db = backend.db;
    EXPECT_EQ(finish(db.fetchChanges(std::nullopt)).error().kind, Kind::zoneMissing);
    EXPECT_EQ(finish(db.send({{record(), std::nullopt}})).error().kind, Kind::zoneMissing);
    EXPECT_EQ(finish(db.accountStatus()), SyncAccountStatus::available);
    ASSERT_TRUE(finish(db.prepare()).has_value());
    ASSERT_TRUE(finish(db.prepare()).has_value());  // again is harmless

    SyncRecord mine = record();
    mine.parentID.reset();
    mine.url.reset();
    const auto first = savedTag(sendOne(db, mine, std::nullopt));
    ASSERT_TRUE(first);
    const auto raw = backend.rawDocument(mine.id);
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)["_id"], mine.id.string());
    EXPECT_FALSE(raw->contains("parentID"));
    EXPECT_FALSE(raw->contains("url"));

    const auto fetched = finish(db.fetchChanges(std::nullopt));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->changed, (std::vector<RemoteSyncRecord>{{mine, first}}));
    EXPECT_FALSE(fetched->moreComing);

    // Another device saves in between: the old tag is refused with the server's version, as is no tag.
    SyncRecord theirs = mine;
    theirs.title = "theirs";
    backend.write(theirs);
    SyncRecord again = mine;
    again.title = "mine again";
    for (const auto& tag : {first, std::optional<SyncBytes>{}, std::optional<SyncBytes>{"not a revision"}}) {
        const auto outcome = sendOne(db, again, tag);
        const auto* conflict = std::get_if<SyncConflict>(&outcome);
        ASSERT_TRUE(conflict) << tag.value_or("none");
        EXPECT_EQ(conflict->server.record, theirs);
        ASSERT_TRUE(conflict->server.tag);
        EXPECT_NE(conflict->server.tag, first);
        EXPECT_EQ(backend.stored().at(mine.id).title, "theirs");  // nothing overwritten
    }
    const auto current = std::get<SyncConflict>(sendOne(db, again, first)).server.tag;
    EXPECT_TRUE(savedTag(sendOne(db, again, current)));
    EXPECT_EQ(backend.stored().at(mine.id).title, "mine again");

    // The same id twice in one send: the second clashes with the first.
    const auto twice = finish(db.send({{record(mine.id, "x"), std::nullopt}, {record(mine.id, "y"), std::nullopt}}));
    ASSERT_TRUE(twice);
    EXPECT_TRUE(std::holds_alternative<SyncConflict>(twice->at(mine.id)));
}

TEST_F(CloudSyncOnPouch, PagesSkipUnusableDocumentsAndRemovals) {
    test::CloudBackend backend(2);
    auto& db = backend.db;
    ASSERT_TRUE(finish(db.prepare()).has_value());
    std::vector<SyncRecord> sent;
    for (int i = 0; i < 5; ++i) sent.push_back(record(UUID::random(), std::to_string(i)));
    for (const auto& r : sent) backend.write(r);

    std::vector<std::string> titles;
    std::optional<SyncBytes> token;
    std::vector<bool> more;
    for (int page = 0; page < 4; ++page) {
        auto fetched = finish(db.fetchChanges(token));
        ASSERT_TRUE(fetched);
        for (const auto& r : fetched->changed) titles.push_back(r.record.title);
        more.push_back(fetched->moreComing);
        token = fetched->token;
        if (!fetched->moreComing) break;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(more.back(), false);
    EXPECT_LE(more.size(), 4u);
    const auto latest = finish(db.fetchChanges(token));
    EXPECT_TRUE(latest->changed.empty());
    EXPECT_FALSE(latest->moreComing);

    // Unusable documents are left out, the rest of the page arrives; a removal on the server is a deletion.
    Json odd = CloudSyncDatabase::document(record());
    odd["kind"] = "window";
    backend.writeDocument(odd);
    Json stranger{{"_id", "not-a-uuid"}, {"kind", "tab"}};
    backend.writeDocument(stranger);
    Json sparse = CloudSyncDatabase::document(record());
    for (const char* key : {"title", "spaceTitle", "position"}) sparse.erase(key);
    backend.writeDocument(sparse);
    backend.remove(sent[0].id);
    CloudSyncDatabase wide(backend.db.account(), nullptr, 1000);
    auto rest = finish(wide.fetchChanges(token));
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->changed.size(), 1u);
    EXPECT_EQ(rest->changed[0].record.title, "");
    EXPECT_EQ(rest->changed[0].record.spaceTitle, "");
    EXPECT_EQ(rest->changed[0].record.position, 0);
    EXPECT_EQ(rest->deleted, (std::vector<UUID>{sent[0].id}));
}

TEST_F(CloudSyncOnPouch, AZoneMadeAgainExpiresEarlierTokens) {
    test::CloudBackend backend;
    auto& db = backend.db;
    ASSERT_TRUE(finish(db.prepare()).has_value());
    const SyncRecord r = record();
    const auto tag = savedTag(sendOne(db, r, std::nullopt));
    const auto token = finish(db.fetchChanges(std::nullopt))->token;
    ASSERT_TRUE(token);

    backend.dropZone();
    EXPECT_EQ(finish(db.fetchChanges(token)).error().kind, Kind::zoneMissing);
    EXPECT_EQ(finish(db.send({{r, tag}})).error().kind, Kind::zoneMissing);
    ASSERT_TRUE(finish(db.prepare()).has_value());
    EXPECT_EQ(finish(db.fetchChanges(token)).error().kind, Kind::changeTokenExpired);
    for (const auto& unreadable : {std::optional<SyncBytes>{}, std::optional<SyncBytes>{"17"}, std::optional<SyncBytes>{"{\"zone\":1}"}}) {
        auto fresh = finish(db.fetchChanges(unreadable));  // read as none: from the beginning
        ASSERT_TRUE(fresh) << unreadable.value_or("none");
        EXPECT_TRUE(fresh->changed.empty());
    }
    // A tag from before is of no document now: the record is stored as new.
    EXPECT_TRUE(savedTag(sendOne(db, r, tag)));
    EXPECT_EQ(backend.stored().size(), 1u);
}

TEST(CloudSyncDatabase, ServerAnswersBecomeFailures) {
    using Answer = StandIn::Answer;
    struct Case {
        const char* what;
        Answer answer;
        SyncFailure expected;
    };
    const std::string badRevision = R"({"results":[{"id":"6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AA","seq":1,"doc":{"_id":"6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AA","_rev":7}}],"last_seq":1})";
    const std::vector<Case> cases{
        {"401", {401, R"({"error":"unauthorized"})"}, SyncFailure::of(Kind::noAccount)},
        {"403", {403, R"({"error":"forbidden"})"}, SyncFailure::of(Kind::restricted)},
        {"404", {404, R"({"error":"not_found"})"}, SyncFailure::of(Kind::zoneMissing)},
        {"503 with a wait", {503, "", {{"Retry-After", "5000"}}}, SyncFailure::tryLater(5000)},
        {"429 without", {429, ""}, SyncFailure::tryLater()},
        {"an unreadable wait", {503, "", {{"Retry-After", "soon"}}}, SyncFailure::tryLater()},
        {"507", {507, ""}, SyncFailure::of(Kind::quotaExceeded)},
        {"an expired place", {400, R"({"error":"bad_request"})"}, SyncFailure::of(Kind::changeTokenExpired)},
        {"500", {500, R"({"error":"x","reason":"it broke"})"}, SyncFailure::other("The sync server answered 500: it broke")},
        {"a redirect, not followed", {302, "", {{"Location", "http://elsewhere.example/"}}}, SyncFailure::other("The sync server answered 302")},
    };
    const std::vector<std::pair<const char*, Answer>> unreadable{
        {"not JSON", {200, "<html>"}},
        {"a revision of the wrong type", {200, badRevision}},
        {"no last sequence", {200, R"({"results":[]})"}},
        {"a last sequence of the wrong type", {200, R"({"results":[],"last_seq":true})"}},
        {"results of the wrong type", {200, R"({"results":{},"last_seq":1})"}},
    };
    StandIn standIn;
    CloudSyncDatabase db(standIn.account(), nullptr);
    const SyncBytes token = R"({"zone":"Z","seq":1})";
    const auto fetchWith = [&](const Answer& answer) {
        standIn.answer = [&](const LoopbackRequest& r) -> std::optional<Answer> {
            if (r.path.ends_with("/_changes")) return answer;
            return std::nullopt;
        };
        return finish(db.fetchChanges(token));
    };
    for (const auto& c : cases) {
        auto fetched = fetchWith(c.answer);
        ASSERT_FALSE(fetched) << c.what;
        EXPECT_EQ(fetched.error(), c.expected) << c.what;
    }
    for (const auto& [what, answer] : unreadable) {
        auto fetched = fetchWith(answer);
        ASSERT_FALSE(fetched) << what;
        EXPECT_EQ(fetched.error().kind, Kind::other) << what;
    }
    // A connection that drops mid-answer is the network's failure.
    EXPECT_EQ(fetchWith({200, goodPage, {}, true}).error().kind, Kind::network);
    auto good = fetchWith({200, goodPage});
    ASSERT_TRUE(good);
    EXPECT_EQ(good->changed.size(), 1u);

    // The account's answers.
    for (const auto& [status, expected] : std::vector<std::pair<int, SyncAccountStatus>>{
             {200, SyncAccountStatus::available}, {401, SyncAccountStatus::noAccount}, {403, SyncAccountStatus::restricted}}) {
        standIn.answer = [status](const LoopbackRequest&) -> std::optional<Answer> { return Answer{status, "{}"}; };
        EXPECT_EQ(finish(db.accountStatus()), expected) << status;
    }
    // No server at all.
    const std::string gone = standIn.server->baseURL();
    standIn.server.reset();
    CloudSyncDatabase unreachable(*CloudSyncAccount::make(gone, "", "morvane.test"), nullptr);
    EXPECT_EQ(finish(unreachable.accountStatus()).error().kind, Kind::network);
}

TEST(CloudSyncDatabase, ThePasswordComesFromTheKeyringOnly) {
    StandIn standIn;
    auto keys = std::make_shared<MemoryKeychain>();
    CloudSyncDatabase db(standIn.account("ann"), keys);
    // No password stored: no account, and nothing is asked of the server.
    EXPECT_EQ(finish(db.accountStatus()), SyncAccountStatus::noAccount);
    EXPECT_EQ(finish(db.fetchChanges(std::nullopt)).error().kind, Kind::noAccount);
    EXPECT_TRUE(standIn.seen.empty());

    ASSERT_TRUE(keys->setPassword("morvane.test", "sidebar-sync:ann", "s3cret:é"));
    EXPECT_EQ(finish(db.accountStatus()), SyncAccountStatus::available);
    ASSERT_EQ(standIn.seen.size(), 1u);
    gchar* expected = g_base64_encode(reinterpret_cast<const guchar*>("ann:s3cret:é"), std::string("ann:s3cret:é").size());
    EXPECT_EQ(standIn.seen[0].headers.get("Authorization"), "Basic " + std::string(expected));
    g_free(expected);
    EXPECT_EQ(standIn.seen[0].path.find("s3cret"), std::string::npos);
    EXPECT_EQ(standIn.seen[0].query.find("s3cret"), std::string::npos);
}

TEST(CloudSyncDatabase, TheEnginesPassEndsOnTheServersAnswers) {
    using Answer = StandIn::Answer;
    using Status = MobileSyncStatus;
    StandIn standIn;
    CloudSyncDatabase db(standIn.account(), nullptr);
    MobileSyncState before;
    before.token = R"({"zone":"Z","seq":1})";
    before.prepared = true;
    before.failures = 0;
    struct Case {
        const char* what;
        std::string path;  // the request answered otherwise
        Answer answer;
        SyncPass expected;
    };
    const std::vector<Case> cases{
        {"not signed in", "/_session", {401, "{}"}, {{}, Status::stopped(SyncStopReason::noAccount), 3600}},
        {"busy", "/_changes", {503, "", {{"Retry-After", "5000"}}}, {{}, Status::of(Status::Kind::waiting), 5000}},
        {"a page that is no JSON", "/_changes", {200, "{\"results\":["}, {{}, Status::stopped(SyncStopReason::unavailable), 30}},
        {"a feed cut short", "/_changes", {200, goodPage, {}, true}, {{}, Status::stopped(SyncStopReason::offline), 30}},
    };
    for (const auto& c : cases) {
        standIn.answer = [&](const LoopbackRequest& r) -> std::optional<Answer> {
            if (r.path.ends_with(c.path)) return c.answer;
            return std::nullopt;
        };
        MobileSyncEngine engine{before};
        EXPECT_EQ(finish(engine.sync(db)), c.expected) << c.what;
        EXPECT_EQ(engine.state.token, before.token) << c.what;  // nothing of the page is kept
        EXPECT_TRUE(engine.state.shadow.empty()) << c.what;
        EXPECT_EQ(engine.state.failures, 1) << c.what;
    }
    // An expired place: fetched again from the beginning, and the pass goes on.
    int changes = 0;
    standIn.answer = [&](const LoopbackRequest& r) -> std::optional<Answer> {
        if (!r.path.ends_with("/_changes")) return std::nullopt;
        ++changes;
        if (r.query.find("since=") != std::string::npos) return Answer{400, R"({"error":"bad_request"})"};
        return Answer{200, goodPage};
    };
    MobileSyncEngine engine{before};
    const auto pass = finish(engine.sync(db));
    EXPECT_EQ(pass.status, Status::of(Status::Kind::upToDate));
    EXPECT_EQ(pass.incoming.size(), 1u);
    EXPECT_EQ(changes, 2);
}

TEST(CloudSyncDatabase, AServerThatTricklesIsStoppedByTheCallsDeadline) {
    // One byte at a time, each well within the idle timeout, for as long as the connection stays.
    int requests = 0;
    auto server = std::move(*LoopbackServer::start());
    server->handle("/", [&requests](const LoopbackRequest&, LoopbackResponder responder) {
        ++requests;
        responder.beginStream(200, "application/json");
        responder.write("{");
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, 20,
            [](gpointer data) -> gboolean {
                auto* held = static_cast<LoopbackResponder*>(data);
                if (held->isClosed()) return G_SOURCE_REMOVE;
                held->write(" ");
                return G_SOURCE_CONTINUE;
            },
            new LoopbackResponder(responder), [](gpointer data) { delete static_cast<LoopbackResponder*>(data); });
    });
    CloudSyncDatabase db(*CloudSyncAccount::make(server->baseURL(), "", "morvane.test"), nullptr, CloudSyncDatabase::defaultPageSize,
                         std::chrono::milliseconds(300));
    auto status = finish(db.accountStatus());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), SyncFailure::of(Kind::network));
    auto fetched = finish(db.fetchChanges(std::nullopt));
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().kind, Kind::network);
    EXPECT_GE(requests, 2);
}
