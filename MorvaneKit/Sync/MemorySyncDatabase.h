#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "MorvaneKit/Sync/SyncDatabase.h"

namespace morvane {

// A whole record database in memory, for tests and previews: tags are "v<version>", tokens the
// decimal serial of a save. Whoever drives it sets the account, failures, page size and expiry
// between operations.
class MemorySyncDatabase : public SyncDatabase {
public:
    SyncAccountStatus account = SyncAccountStatus::available;
    std::optional<SyncFailure> failure;  // standing: every operation fails with it
    std::deque<SyncFailure> failNext;    // one-shot, in order
    std::int64_t expiredBefore = 0;
    std::int64_t pageSize = 1000;

    Task<SyncResult<SyncAccountStatus>> accountStatus() override;
    Task<SyncResult<void>> prepare() override;
    Task<SyncResult<SyncFetch>> fetchChanges(std::optional<SyncBytes> since) override;
    Task<SyncResult<SyncSendOutcomes>> send(std::vector<RemoteSyncRecord> records) override;

    bool prepared() const;
    std::int64_t sendCalls() const;
    std::unordered_map<UUID, SyncRecord> stored() const;
    void write(const SyncRecord& record);  // as another device would: no test, no count
    void dropZone();

private:
    struct Stored {
        SyncRecord record;
        std::int64_t version = 0;
    };
    std::optional<SyncFailure> check();
    void put(const SyncRecord& record);
    static SyncBytes tag(std::int64_t version);

    mutable std::mutex lock_;
    std::unordered_map<UUID, Stored> records_;
    std::vector<std::pair<UUID, std::int64_t>> history_;
    std::int64_t serial_ = 0;
    bool prepared_ = false;
    std::int64_t sendCalls_ = 0;
};

}  // namespace morvane
