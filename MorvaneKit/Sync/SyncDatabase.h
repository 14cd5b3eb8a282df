#pragma once
#include <expected>
#include <optional>
#include <vector>

#include "MorvaneCore/Sync/SyncDatabaseValues.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

template <class T>
using SyncResult = std::expected<T, SyncFailure>;

// Where record sync keeps its records; every failure of an implementation's platform arrives
// as a SyncFailure. Implementations are shared by reference.
class SyncDatabase {
public:
    virtual ~SyncDatabase() = default;
    virtual Task<SyncResult<SyncAccountStatus>> accountStatus() = 0;
    virtual Task<SyncResult<void>> prepare() = 0;
    virtual Task<SyncResult<SyncFetch>> fetchChanges(std::optional<SyncBytes> since) = 0;
    // Each record goes with the tag last seen for its id; a stale or missing tag for a stored
    // id comes back as a conflict with the server's version.
    virtual Task<SyncResult<SyncSendOutcomes>> send(std::vector<RemoteSyncRecord> records) = 0;
};

}  // namespace morvane
