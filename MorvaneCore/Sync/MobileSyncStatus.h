#pragma once
#include <optional>

namespace morvane {

// Why record sync stopped, as its status row and notice say.
enum class SyncStopReason { noAccount, restricted, storageFull, offline, unavailable };

struct MobileSyncStatus {
    enum class Kind { stopped, idle, upToDate, waiting };
    Kind kind = Kind::idle;
    std::optional<SyncStopReason> stopReason;  // for stopped only

    static MobileSyncStatus stopped(SyncStopReason reason) { return {Kind::stopped, reason}; }
    static MobileSyncStatus of(Kind kind) { return {kind, std::nullopt}; }
    bool operator==(const MobileSyncStatus&) const = default;
};

}  // namespace morvane
