#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Perf/PerfRecords.h"
#include "MorvaneCore/Perf/PerfVocabulary.h"

namespace morvane {

// One engine process at one tick; an absent figure is one the caller could not read.
struct PerfProcessReading {
    std::int32_t pid = 0;
    PerfProcessKind kind = PerfProcessKind::other;
    std::optional<std::uint64_t> cpuNs;  // accumulated since the process started
    std::optional<std::int64_t> footprintBytes;
    std::optional<std::int64_t> diskReadBytes;
    std::optional<std::int64_t> diskWriteBytes;
    std::optional<std::int64_t> wakeups;
    bool operator==(const PerfProcessReading&) const = default;
};

struct PerfProcessUsage {
    std::int32_t pid = 0;
    PerfProcessKind kind = PerfProcessKind::other;
    double cpuPct = 0;  // of one core; 200 is two cores busy
    std::int64_t footprintBytes = 0;
    bool operator==(const PerfProcessUsage&) const = default;
};

// A notable process as the history keeps it.
struct PerfHistoryProcess {
    PerfProcessKind kind = PerfProcessKind::other;
    std::int64_t footprintMB = 0;
    double cpuPct = 0;
    std::vector<std::string> sites;

    PerfHistoryProcess() = default;
    PerfHistoryProcess(PerfProcessKind kind, std::int64_t footprintMB, double cpuPct, std::vector<std::string> sites)
        : kind(kind), footprintMB(footprintMB), cpuPct(cpuPct), sites(std::move(sites)) {}
    PerfHistoryProcess(const PerfProcessUsage& usage, std::vector<std::string> sites);
    bool operator==(const PerfHistoryProcess&) const = default;
};

Json perfJson(const PerfHistoryProcess& process);
PerfHistoryProcess decodePerfHistoryProcess(const Json& j);  // throws JsonDecodingError

// Turns each tick's readings into per-kind groups and per-process CPU use since the previous tick.
class PerfProcessTable {
public:
    // Groups in kind order, only kinds with processes or with started or ended ones.
    std::vector<PerfProcessGroup> update(const std::vector<PerfProcessReading>& readings, std::uint64_t atNs);
    const std::vector<PerfProcessUsage>& usage() const { return usage_; }

private:
    static constexpr std::size_t kindCount = 5;

    std::unordered_map<std::int32_t, std::uint64_t> previousCPU_;
    std::optional<std::unordered_map<std::int32_t, PerfProcessKind>> previousKinds_;
    std::uint64_t previousAtNs_ = 0;
    std::array<std::int64_t, kindCount> started_{};
    std::array<std::int64_t, kindCount> ended_{};
    std::vector<PerfProcessUsage> usage_;
};

}  // namespace morvane
