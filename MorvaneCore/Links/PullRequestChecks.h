#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

struct LiveFolderPluginItem;

// How a pull request's checks stand.
struct PullRequestChecks {
    static constexpr std::int64_t maxCount = 100'000;

    std::int64_t passed = 0, failed = 0, pending = 0, skipped = 0;
    std::vector<std::string> failing;
    bool operator==(const PullRequestChecks&) const = default;
};

// Counts outside 0 to 100000 fail with "Check count out of range" at their key.
void to_json(Json& j, const PullRequestChecks& checks);
void from_json(const Json& j, PullRequestChecks& checks);

// Checks fetched per pull request and revision; entries are never removed.
class PullRequestChecksCache {
public:
    struct Key {
        std::string url;
        std::optional<std::string> revision;
        std::optional<Date> updatedAt;  // only when there is no revision

        static Key of(const LiveFolderPluginItem& item);
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    // True, marking the key as fetching, only when the key has no entry yet.
    bool begin(const Key& key);
    void finish(const Key& key, std::optional<PullRequestChecks> checks);
    std::optional<PullRequestChecks> checks(const Key& key) const;
    // Room for the checks row while they may still come or when there are some.
    bool reservesSlot(const Key& key) const;

private:
    // nullopt: fetching; a value: finished, with checks or without.
    std::unordered_map<Key, std::optional<std::optional<PullRequestChecks>>, KeyHash> entries_;
};

}  // namespace morvane
