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

// The ids' byte order, read as two big-endian words: the maps below are searched on every note.
struct SyncIDOrder {
    static std::uint64_t word(const UUID& id, int half) {
        std::uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w = (w << 8) | id.bytes()[half * 8 + i];
        return w;
    }
    bool operator()(const UUID& a, const UUID& b) const {
        const auto a0 = word(a, 0), b0 = word(b, 0);
        return a0 != b0 ? a0 < b0 : word(a, 1) < word(b, 1);
    }
};
template <class V>
using SyncIDMap = std::map<UUID, V, SyncIDOrder>;

// What record sync keeps between launches. Maps are JSON objects keyed by the upper-case id.
struct MobileSyncState {
    // Tags and tokens are opaque server texts; one longer than this is malformed and reads as none.
    static constexpr std::size_t maxOpaqueBytes = 4096;

    std::optional<SyncBytes> token;
    SyncIDMap<SyncRecord> shadow;
    SyncIDMap<SyncBytes> tags;
    SyncIDMap<SyncRecord> pending;
    bool prepared = false;
    std::int64_t failures = 0;
    SyncIDMap<SyncRecord> local;  // never holds deletion markers

    bool operator==(const MobileSyncState&) const = default;
};

// Strict: a missing required key or a wrong type throws JsonDecodingError; only "token" may be absent.
void to_json(Json& j, const MobileSyncState& state);
void from_json(const Json& j, MobileSyncState& state);

}  // namespace morvane
