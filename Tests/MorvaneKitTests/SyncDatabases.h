#pragma once
// The record databases the sync tests run on: the one in memory, and the cloud one against a
// real PouchDB Server (in memory, installed from npm into the build folder), each with what the
// tests do to it as another device or the user would.
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Sync/CloudSyncDatabase.h"
#include "MorvaneKit/Sync/MemorySyncDatabase.h"

namespace morvane::test {

// A PouchDB Server of its own on a free loopback port, in a folder of its own; ended with it.
class PouchServer {
public:
    // npm's or the server's own words when it cannot be had.
    static std::expected<std::unique_ptr<PouchServer>, std::string> start();
    ~PouchServer();
    const std::string& baseURL() const { return baseURL_; }

private:
    PouchServer() = default;
    std::unique_ptr<ChildProcess> child_;
    std::filesystem::path folder_;
    std::string baseURL_;
};

// Runs a task to its end on the main context; throws when it does not end.
template <class T>
T finish(Task<T> task);

struct MemoryBackend {
    static std::optional<std::string> startServer() { return std::nullopt; }
    static void stopServer() {}
    MemorySyncDatabase db;
    SyncDatabase& database() { return db; }
    void write(const SyncRecord& record) { db.write(record); }
    void dropZone() { db.dropZone(); }
    std::unordered_map<UUID, SyncRecord> stored() { return db.stored(); }
    bool prepared() { return db.prepared(); }
};

// Each test on a database of its own on the suite's server.
struct CloudBackend {
    static std::optional<std::string> startServer();
    static void stopServer();
    static std::unique_ptr<PouchServer>& server();

    // Small pages, so a pass of a few hundred records pages through the feed.
    explicit CloudBackend(std::size_t pageSize = 100);
    CloudSyncDatabase db;
    SyncDatabase& database() { return db; }
    // As another device would: over whatever revision the server holds.
    void write(const SyncRecord& record);
    void writeDocument(Json document);
    void dropZone();
    void remove(const UUID& id);  // as the server's own removal, not a record marked deleted
    std::unordered_map<UUID, SyncRecord> stored();
    bool prepared();
    std::optional<Json> rawDocument(const UUID& id);
    std::string base() const;  // the database's address
};

// Passes every call to a database, with hooks that let a test act inside the awaits.
class HookedDatabase : public SyncDatabase {
public:
    explicit HookedDatabase(SyncDatabase& inner) : inner_(inner) {}
    std::function<void(std::vector<RemoteSyncRecord>&)> beforeSend;
    std::function<void(SyncSendOutcomes&)> afterSend;
    std::vector<std::size_t> batchSizes;
    int expiringFetches = 0;  // the next fetches fail as if their token had expired

    Task<SyncResult<SyncAccountStatus>> accountStatus() override { return inner_.accountStatus(); }
    Task<SyncResult<void>> prepare() override { return inner_.prepare(); }
    Task<SyncResult<SyncFetch>> fetchChanges(std::optional<SyncBytes> since) override;
    Task<SyncResult<SyncSendOutcomes>> send(std::vector<RemoteSyncRecord> records) override;

private:
    SyncDatabase& inner_;
};

}  // namespace morvane::test

#include "Tests/Support/RunTask.h"

template <class T>
T morvane::test::finish(Task<T> task) {
    auto result = runTask(std::move(task), std::chrono::seconds(60));
    if (!result) throw std::runtime_error("the operation did not finish");
    return std::move(*result);
}
