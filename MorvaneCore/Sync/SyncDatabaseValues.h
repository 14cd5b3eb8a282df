#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sync/SyncRecord.h"

// The values that cross a record sync database: tags and change tokens are opaque bytes,
// held as strings and handed back unchanged.
namespace morvane {

using SyncBytes = std::string;

struct RemoteSyncRecord {
    SyncRecord record;
    std::optional<SyncBytes> tag;  // none for a record the server never handed out
    bool operator==(const RemoteSyncRecord&) const = default;
};

struct SyncFetch {
    std::vector<RemoteSyncRecord> changed;
    std::vector<UUID> deleted;  // removed by the server itself
    std::optional<SyncBytes> token;
    bool moreComing = false;
    bool operator==(const SyncFetch&) const = default;
};

struct SyncFailure {
    enum class Kind { tryLater, other, noAccount, restricted, quotaExceeded, network, changeTokenExpired, zoneMissing };
    Kind kind = Kind::other;
    std::optional<double> retryAfter;  // seconds, for tryLater
    std::string message;               // for other

    static SyncFailure tryLater(std::optional<double> after = std::nullopt) { return {Kind::tryLater, after, {}}; }
    static SyncFailure other(std::string text) { return {Kind::other, std::nullopt, std::move(text)}; }
    static SyncFailure of(Kind kind) { return {kind, std::nullopt, {}}; }
    bool operator==(const SyncFailure&) const = default;
};

struct SyncSaved {
    std::optional<SyncBytes> tag;
    bool operator==(const SyncSaved&) const = default;
};
struct SyncConflict {
    RemoteSyncRecord server;
    bool operator==(const SyncConflict&) const = default;
};
// What became of one sent record: saved with its new tag, a version clash, or its own failure.
using SyncSendOutcome = std::variant<SyncSaved, SyncConflict, SyncFailure>;
using SyncSendOutcomes = std::unordered_map<UUID, SyncSendOutcome>;

enum class SyncAccountStatus { available, noAccount, restricted, temporarilyUnavailable };

}  // namespace morvane
