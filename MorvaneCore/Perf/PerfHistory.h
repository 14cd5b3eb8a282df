#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Perf/LogHistogram.h"
#include "MorvaneCore/Perf/PerfProcessTable.h"
#include "MorvaneCore/Perf/PerfRecords.h"

namespace morvane {

struct PerfHistorySample {
    double cpuPct = 0;
    std::int64_t footprintBytes = 0;
    std::int64_t stalls = 0;
    std::int64_t longStalls = 0;
    std::int64_t longTasks = 0;
    std::int64_t rendererCrashes = 0;
    std::int64_t liveTabs = 0;
    std::optional<PerfHistoryProcess> largest;
    std::optional<PerfHistoryProcess> busiest;
    bool operator==(const PerfHistorySample&) const = default;
};

// Five minutes of samples.
struct PerfHistoryBucket {
    Date start;
    std::int64_t samples = 0;
    double cpuPct = 0;  // mean
    std::int64_t footprintMB = 0;  // largest
    std::int64_t stalls = 0;
    std::int64_t longStalls = 0;
    std::int64_t longTasks = 0;
    std::int64_t rendererCrashes = 0;
    std::int64_t liveTabs = 0;  // largest
    std::optional<PerfHistoryProcess> largest;
    std::optional<PerfHistoryProcess> busiest;

    void add(const PerfHistorySample& sample);
    bool operator==(const PerfHistoryBucket&) const = default;
};

Json perfJson(const PerfHistoryBucket& bucket);
PerfHistoryBucket decodePerfHistoryBucket(const Json& j);  // throws JsonDecodingError

// What outlives one launch: launches, the previous session and 24 hours of five-minute buckets.
struct PerfHistory {
    static constexpr double bucketSeconds = 300;
    static constexpr std::int64_t capacity = 288;

    std::int64_t launches = 0;
    std::optional<Date> firstLaunchAt;
    std::optional<PerfPreviousSession> lastSession;
    PerfRing<PerfHistoryBucket> buckets{capacity};

    // Only the newest bucket is joined; any other slot opens a new bucket, even an earlier one.
    void record(const PerfHistorySample& sample, Date at);
    // Buckets overlapping the last `seconds` before `now`, oldest first; none from the future.
    std::vector<PerfHistoryBucket> recent(double seconds, Date now) const;

    bool operator==(const PerfHistory&) const = default;
};

Json perfJson(const PerfHistory& history);
// Missing keys take their defaults and a bucket that cannot be read is dropped; a key of the
// wrong type fails the whole read.
std::expected<PerfHistory, std::string> decodePerfHistory(const Json& j);

}  // namespace morvane
