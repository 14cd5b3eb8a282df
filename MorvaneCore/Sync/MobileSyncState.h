#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Sync/SyncDatabaseValues.h"
#include "MorvaneCore/Sync/SyncRecord.h"

namespace morvane {

// What record sync keeps between launches. Maps are JSON objects keyed by the upper-case id.
struct MobileSyncState {
    // Tags and tokens are opaque server texts; one longer than this is malformed and reads as none.
    static constexpr std::size_t maxOpaqueBytes = 4096;

    std::optional<SyncBytes> token;
    std::map<UUID, SyncRecord> shadow;
    std::map<UUID, SyncBytes> tags;
    std::map<UUID, SyncRecord> pending;
    bool prepared = false;
    std::int64_t failures = 0;
    std::map<UUID, SyncRecord> local;  // never holds deletion markers

    bool operator==(const MobileSyncState&) const = default;
};

// Strict: a missing required key or a wrong type throws JsonDecodingError; only "token" may be absent.
void to_json(Json& j, const MobileSyncState& state);
void from_json(const Json& j, MobileSyncState& state);

}  // namespace morvane
