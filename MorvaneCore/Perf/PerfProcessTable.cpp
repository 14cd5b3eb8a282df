/*
 * Compares each tick's process readings with those of the tick before to get CPU shares and the
 * numbers of started and ended processes, grouped by kind. update fills the groups and the
 * per-process usage list, then keeps this tick's readings as the baseline for the next call, so
 * calls must come in time order.
 */
#include "MorvaneCore/Perf/PerfProcessTable.h"

#include <cmath>
#include <limits>

namespace morvane {

namespace {
// Absent, zero and negative values add nothing, so sum never falls below zero and most - sum
// cannot overflow. With sum 5 below the maximum, adding 9 gives the maximum instead of wrapping.
void addSaturating(std::int64_t& sum, const std::optional<std::int64_t>& value) {
    if (!value || *value <= 0) return;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    sum = *value > most - sum ? most : sum + *value;
}
}  // namespace

// Stores whole MiB, rounded down, and CPU to one decimal: 12.34 becomes 12.3.
PerfHistoryProcess::PerfHistoryProcess(const PerfProcessUsage& usage, std::vector<std::string> sites)
    : kind(usage.kind), footprintMB(usage.footprintBytes >> 20), cpuPct(std::round(usage.cpuPct * 10) / 10), sites(std::move(sites)) {}

Json perfJson(const PerfHistoryProcess& p) {
    return Json{{"kind", rawValue(p.kind)}, {"footprintMB", p.footprintMB}, {"cpuPct", p.cpuPct}, {"sites", p.sites}};
}

PerfHistoryProcess decodePerfHistoryProcess(const Json& j) {
    PerfJson::expectObject(j, "a history process");
    return {PerfJson::requireName<PerfProcessKind>(j, "kind"), jsonRequire<std::int64_t>(j, "footprintMB"), jsonRequire<double>(j, "cpuPct"),
            jsonRequire<std::vector<std::string>>(j, "sites")};
}

std::vector<PerfProcessGroup> PerfProcessTable::update(const std::vector<PerfProcessReading>& readings, std::uint64_t atNs) {
    std::array<PerfProcessGroup, kindCount> groups;
    // The kind's numeric value is the index into the group arrays, so the enumerators must run
    // from 0 to kindCount - 1.
    for (std::size_t k = 0; k < kindCount; ++k) groups[k].kind = static_cast<PerfProcessKind>(k);

    // Zero means no usable interval: the first tick, or a clock that has not advanced. The check
    // comes before the unsigned subtraction, which would otherwise wrap.
    double interval = previousAtNs_ != 0 && atNs > previousAtNs_ ? static_cast<double>(atNs - previousAtNs_) : 0;
    std::unordered_map<std::int32_t, std::uint64_t> cpu;
    std::unordered_map<std::int32_t, PerfProcessKind> kinds;
    cpu.reserve(readings.size());
    kinds.reserve(readings.size());
    usage_.clear();
    usage_.reserve(readings.size());

    for (const auto& r : readings) {
        PerfProcessGroup& group = groups[static_cast<std::size_t>(r.kind)];
        ++group.count;
        if (r.cpuNs) {
            cpu[r.pid] = *r.cpuNs;
            double pct = 0;
            // CPU time of 1.5 s gained over a 1 s interval gives 150. A pid without a baseline, or
            // with a lower total than before, as after pid reuse, stays at 0.
            if (interval > 0)
                if (auto previous = previousCPU_.find(r.pid); previous != previousCPU_.end() && previous->second <= *r.cpuNs)
                    pct = static_cast<double>(*r.cpuNs - previous->second) / interval * 100;
            group.cpuPct += pct;
            group.available = true;
            usage_.push_back({r.pid, r.kind, pct, r.footprintBytes.value_or(0)});
        } else if (r.footprintBytes) {
            usage_.push_back({r.pid, r.kind, 0, *r.footprintBytes});
        }
        addSaturating(group.footprintBytes, r.footprintBytes);
        addSaturating(group.diskReadBytes, r.diskReadBytes);
        addSaturating(group.diskWriteBytes, r.diskWriteBytes);
        addSaturating(group.wakeups, r.wakeups);
        // Recorded even when no figure could be read, so an unreadable process does not count as
        // ended.
        kinds.try_emplace(r.pid, r.kind);
    }

    // The first tick only sets the baselines. A pid in both ticks is neither, even when reused.
    if (previousKinds_) {
        for (const auto& [pid, kind] : kinds)
            if (!previousKinds_->contains(pid)) ++started_[static_cast<std::size_t>(kind)];
        for (const auto& [pid, kind] : *previousKinds_)
            if (!kinds.contains(pid)) ++ended_[static_cast<std::size_t>(kind)];
    }
    previousKinds_ = std::move(kinds);
    // Replaced as a whole, so a pid without a CPU reading in this tick starts again from 0 in the
    // next.
    previousCPU_ = std::move(cpu);
    previousAtNs_ = atNs;

    std::vector<PerfProcessGroup> out;
    for (std::size_t k = 0; k < kindCount; ++k) {
        PerfProcessGroup& group = groups[k];
        // Totals since the table was created, not for this tick; a kind stays listed once it has
        // any.
        group.started = started_[k];
        group.ended = ended_[k];
        if (group.count == 0 && group.started == 0 && group.ended == 0) continue;
        if (group.count == 0) group.available = true;
        out.push_back(group);
    }
    return out;
}

}  // namespace morvane
