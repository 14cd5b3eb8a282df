#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Sync/MobileSyncState.h"
#include "MorvaneCore/Sync/MobileSyncStatus.h"
#include "MorvaneKit/Sync/SyncDatabase.h"

namespace morvane {

struct SyncPass {
    std::vector<SyncRecord> incoming;  // folders first, then by position, then by upper-case id
    MobileSyncStatus status;
    std::optional<double> retryAfter;  // seconds; none after a pass that succeeded
    bool operator==(const SyncPass&) const = default;
};

// Between the sidebar document and a record database: notes local changes, runs passes that
// fetch and send, settles clashes record by record and backs off after failures.
// callback-safe: its owner awaits each sync in the frame that holds it
class MobileSyncEngine {
public:
    static constexpr int conflictRounds = 3;
    static constexpr std::size_t batch = 200;
    static double backoff(std::int64_t failures);

    MobileSyncState state;

    MobileSyncEngine() = default;
    explicit MobileSyncEngine(MobileSyncState state) : state(std::move(state)) {}

    // During a pass the note is kept and taken when the pass ends, so nothing the pass is
    // changing is changed under it.
    void noteLocal(const SidebarDocument& document, Date at);
    std::vector<SyncRecord> toApply(const std::vector<SyncRecord>& incoming, const SidebarDocument& document, Date at);
    void settle(const SidebarDocument& document, Date now);
    // One pass at a time: a pass asked for while one runs changes nothing and is due again at once.
    Task<SyncPass> sync(SyncDatabase& database);
    bool passRunning() const { return running_; }

private:
    using Incoming = std::unordered_map<UUID, SyncRecord>;
    void noteNow(const SidebarDocument& document, Date at);
    void take(const RemoteSyncRecord& remote, Incoming& incoming);
    void takeDeletion(const UUID& id, Incoming& incoming);
    Task<std::optional<SyncFailure>> fetch(SyncDatabase& database, Incoming& incoming);
    Task<std::optional<SyncFailure>> send(SyncDatabase& database, Incoming& incoming);
    SyncPass handle(const SyncFailure& failure, Incoming& incoming);
    SyncPass wait(std::optional<double> delay, Incoming& incoming);
    SyncPass finish(MobileSyncStatus status, std::optional<double> retryAfter, Incoming& incoming);
    void resetZone();

    bool running_ = false;
    std::optional<std::pair<SidebarDocument, Date>> deferredNote_;
};

}  // namespace morvane
