#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Perf/LogHistogram.h"
#include "MorvaneCore/Perf/PerfRecords.h"
#include "MorvaneCore/Perf/PerfStall.h"

namespace morvane {

// One run summed up; stored and exported as perf.json.
struct PerfReport {
    static constexpr std::int64_t currentSchema = 2;

    struct MainThread {
        LogHistogram passes;
        std::int64_t freezes = 0;
        std::int64_t longFreezes = 0;
        std::int64_t hangs = 0;
        std::int64_t outsideFreezes = 0;  // stalls in modes that are not felt as freezes
        double longestFreezeMs = 0;
        double longestPassMs = 0;
        std::optional<std::string> longestPassMode;
        std::vector<PerfStall> recent;
        std::optional<PerfHang> slowPass;
        bool operator==(const MainThread&) const = default;
    };

    struct Tabs {
        std::optional<PerfTabCounts> latest;
        std::int64_t longTasks = 0;
        double longTaskMs = 0;
        std::int64_t longFrames = 0;
        double longestFrameMs = 0;
        std::int64_t videoFrames = 0;
        std::int64_t droppedVideoFrames = 0;
        bool operator==(const Tabs&) const = default;
    };

    struct Storage {
        std::optional<std::int64_t> profileBytes;
        std::optional<std::int64_t> cacheBytes;
        std::optional<std::int64_t> freeDiskBytes;
        bool operator==(const Storage&) const = default;
    };

    struct Idle {
        std::int64_t samples = 0;
        double cpuPct = 0;
        bool operator==(const Idle&) const = default;
    };

    std::int64_t schema = currentSchema;  // read and kept as stored, never compared
    Date generatedAt;
    PerfSessionInfo session;
    PerfSelfCost selfCost;
    MainThread mainThread;
    std::vector<PerfProcessGroup> processes;
    std::optional<PerfSystemSample> system;
    Tabs tabs;
    std::map<PerfMetric, LogHistogram> timings;
    std::map<PerfCounter, std::map<std::string, std::int64_t>> counters;
    std::map<std::string, double> startup;
    Storage storage;
    std::vector<PerfEvent> events;
    Idle idle;
    std::vector<PerfInsight> insights;

    // The sites named by recent stalls, events and the slow pass.
    std::set<std::string> sites() const;

    bool operator==(const PerfReport&) const = default;
};

Json perfJson(const PerfReport& report);
PerfReport decodePerfReport(const Json& j);  // throws JsonDecodingError

// Keys sorted, "/" unescaped, whole-second UTC dates. Fails as a whole on a number that is
// not finite, which could not be read back.
std::expected<std::string, std::string> encodePerfReport(const PerfReport& report, bool pretty);
std::expected<PerfReport, std::string> readPerfReport(std::string_view text);

// The path of the first number in `j` that is not finite, for writers that must refuse it.
std::optional<std::string> firstNonFiniteNumber(const Json& j);

}  // namespace morvane
