/*
 * Runs a throwaway pouchdb-server on the loopback address and lets sync tests read and change its
 * data by plain HTTP, beside the CloudSyncDatabase under test. CloudBackend::startServer must have
 * succeeded before a CloudBackend is built, because all of them take their address from one shared
 * server; each then gets a freshly named database. HookedDatabase wraps another database so that a
 * test can make fetches fail or step in around a send.
 */
#include "Tests/MorvaneKitTests/SyncDatabases.h"

#include <glib.h>

#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"

namespace morvane::test {

namespace {

// One client for all requests, made on first use.
HTTPClient& http() {
    static HTTPClient client;
    return client;
}

// Blocks until the answer is in. Only a request that got no answer throws; an HTTP error status is
// returned for the caller to judge. An empty body sends neither a body nor a content type.
HTTPResult request(std::string method, const std::string& url, std::string body = "") {
    HTTPRequest r(std::move(method), url);
    if (!body.empty()) {
        r.body = std::move(body);
        r.contentType = "application/json";
    }
    auto result = finish(http().fetch(std::move(r)));
    if (!result) throw std::runtime_error("the test's request failed: " + result.error().message);
    return std::move(*result);
}

}  // namespace

std::expected<std::unique_ptr<PouchServer>, std::string> PouchServer::start() {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installPeer(peers, "pouchdb-server@4.2.0"))
        return std::unexpected("pouchdb-server could not be installed from npm here: " + *problem);
    std::string last;
    // A free port may be taken between the look and the server's start: a few tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::uint16_t port = 0;
        {
            // Port 0 lets the system choose a free port. The probe must be gone by the end of this
            // block, or the server could not bind the port it found.
            auto probe = LoopbackServer::start(0);
            if (!probe) return std::unexpected(probe.error().message);
            port = (*probe)->port();
        }
        // Owns the folder and the child from here on, so a try that fails is cleaned up by the
        // destructor before the next one begins.
        std::unique_ptr<PouchServer> server(new PouchServer);
        gchar* made = g_dir_make_tmp("morvane-pouch-XXXXXX", nullptr);
        if (!made) return std::unexpected(std::string("no temporary folder"));
        server->folder_ = made;
        g_free(made);
        // Held jointly with the output callbacks, which may outlast this pass of the loop.
        auto started = std::make_shared<bool>(false);
        auto words = std::make_shared<std::string>();
        ChildProcessSpec spec({(peers / "node_modules/.bin/pouchdb-server").string(), "--in-memory", "--host", "127.0.0.1",
                               "--port", std::to_string(port), "--config", (server->folder_ / "config.json").string()});
        spec.workingFolder = server->folder_.string();
        spec.onStdoutLine = [started, words](std::string_view line) {
            if (line.find("has started on") != std::string_view::npos) *started = true;
            *words += std::string(line) + "\n";
        };
        spec.onStderrLine = [words](std::string_view line) { *words += std::string(line) + "\n"; };
        auto child = ChildProcess::start(std::move(spec));
        if (!child) return std::unexpected(child.error().message);
        server->child_ = std::move(*child);
        ChildProcess* running = server->child_.get();
        // Also ends when the child exits, so a port that was taken leads to the next try at once
        // and not after 60 seconds.
        runUntil([&] { return *started || running->exitStatus().has_value(); }, std::chrono::seconds(60));
        if (*started) {
            server->baseURL_ = "http://127.0.0.1:" + std::to_string(port);
            return server;
        }
        // Kept for the final error, which shows what the server printed on its last try.
        last = *words;
    }
    return std::unexpected("pouchdb-server did not start: " + last);
}

// The child is ended before its working folder is deleted. child_ is empty when the start failed
// early, and removal errors are swallowed because a destructor must not throw.
PouchServer::~PouchServer() {
    if (child_) {
        child_->kill();
        auto ended = runTask(child_->wait(), std::chrono::seconds(10));
        (void)ended;
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::unique_ptr<PouchServer>& CloudBackend::server() {
    static std::unique_ptr<PouchServer> held;
    return held;
}

// Does nothing when a server is already held, so it can be called again. Returns the problem as
// text, or nullopt on success.
std::optional<std::string> CloudBackend::startServer() {
    if (server()) return std::nullopt;
    auto started = PouchServer::start();
    if (!started) return started.error();
    server() = std::move(*started);
    return std::nullopt;
}

void CloudBackend::stopServer() { server().reset(); }

namespace {

// A name with a "/" in it, which reaches the server only when it is encoded.
CloudSyncDatabase freshDatabase(std::size_t pageSize) {
    // CouchDB's naming rules want a leading letter and no capitals, hence the "t" in front, as a
    // UUID may begin with a digit, and the lower-casing below.
    std::string name = "t" + UUID::random().string() + "/sidebar";
    for (auto& c : name) c = static_cast<char>(g_ascii_tolower(c));
    auto account = CloudSyncAccount::make(CloudBackend::server()->baseURL(), "", "", name);
    if (!account) throw std::runtime_error(account.error());
    return CloudSyncDatabase(std::move(*account), nullptr, pageSize);
}

}  // namespace

CloudBackend::CloudBackend(std::size_t pageSize) : db(freshDatabase(pageSize)) {}

// The "/" in the name has to travel as %2F; left bare, the server would read what follows it as a
// document id.
std::string CloudBackend::base() const {
    return server()->baseURL() + "/" + percentEncode(db.account().database, PercentEncodeSet::unreserved());
}

// Writes over whatever is stored. An existing document is accepted only with its current _rev, so
// that is fetched first; when there is none, the PUT creates the document.
void CloudBackend::writeDocument(Json document) {
    const std::string url = base() + "/" + percentEncode(document["_id"].get<std::string>(), PercentEncodeSet::unreserved());
    auto held = request("GET", url);
    if (held.status == 200) document["_rev"] = Json::parse(held.body)["_rev"];
    auto put = request("PUT", url, document.dump());
    if (put.status != 201 && put.status != 200) throw std::runtime_error("the test's write failed: " + put.body);
}

void CloudBackend::write(const SyncRecord& record) { writeDocument(CloudSyncDatabase::document(record)); }

void CloudBackend::dropZone() { request("DELETE", base()); }

// The document must exist, since its revision is read from the answer without a look at the
// status.
void CloudBackend::remove(const UUID& id) {
    const std::string url = base() + "/" + id.string();
    auto held = request("GET", url);
    const std::string rev = Json::parse(held.body)["_rev"].get<std::string>();
    request("DELETE", url + "?rev=" + rev);
}

// Rows that are not sync records are skipped. A status other than 200 gives an empty map, so a
// missing database looks the same as an empty one here; prepared() tells them apart.
std::unordered_map<UUID, SyncRecord> CloudBackend::stored() {
    auto listing = request("GET", base() + "/_all_docs?include_docs=true");
    std::unordered_map<UUID, SyncRecord> out;
    if (listing.status != 200) return out;
    const Json rows = Json::parse(listing.body)["rows"];
    for (const auto& row : rows)
        if (auto r = CloudSyncDatabase::record(row["doc"])) out.emplace(r->id, *r);
    return out;
}

bool CloudBackend::prepared() { return request("GET", base()).status == 200; }

std::optional<Json> CloudBackend::rawDocument(const UUID& id) {
    auto got = request("GET", base() + "/" + id.string());
    if (got.status != 200) return std::nullopt;
    return Json::parse(got.body);
}

// Each count in expiringFetches uses up one call: with 2, the next two fetches report an expired
// token without reaching the inner database, and the third goes through.
Task<SyncResult<SyncFetch>> HookedDatabase::fetchChanges(std::optional<SyncBytes> since) {
    if (expiringFetches > 0) {
        --expiringFetches;
        co_return std::unexpected(SyncFailure::of(SyncFailure::Kind::changeTokenExpired));
    }
    co_return co_await inner_.fetchChanges(std::move(since));
}

Task<SyncResult<SyncSendOutcomes>> HookedDatabase::send(std::vector<RemoteSyncRecord> records) {
    // Noted before the records are moved into the inner send, and so counted even when that send
    // fails.
    batchSizes.push_back(records.size());
    if (beforeSend) beforeSend(records);
    auto outcomes = co_await inner_.send(std::move(records));
    // Runs only when the send as a whole succeeded, and before the caller sees the outcomes.
    if (outcomes && afterSend) afterSend(*outcomes);
    co_return outcomes;
}

}  // namespace morvane::test
