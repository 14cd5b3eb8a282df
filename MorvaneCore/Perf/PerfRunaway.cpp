/*
 * Compares each batch of process samples with what earlier batches left per pid and returns the
 * processes that newly crossed a memory mark or stayed busy too long. A separate rule then decides
 * which of those reports may put pages to sleep.
 */
#include "MorvaneCore/Perf/PerfRunaway.h"

namespace morvane {

std::vector<PerfRunaway> PerfRunawayWatch::update(const std::vector<PerfProcessUsage>& usage) {
    std::unordered_set<std::int32_t> present;
    for (const auto& u : usage) present.insert(u.pid);
    // Forgetting pids absent from this batch lets a reused pid start afresh.
    std::erase_if(memoryGB_, [&](const auto& e) { return !present.contains(e.first); });
    std::erase_if(busy_, [&](const auto& e) { return !present.contains(e.first); });
    std::erase_if(reported_, [&](std::int32_t pid) { return !present.contains(pid); });

    std::vector<PerfRunaway> out;
    for (const auto& u : usage) {
        std::int64_t gib = u.footprintBytes >> 30;
        auto stored = memoryGB_.find(u.pid);
        // A first sample at 5 GiB doubles 1 to 2 to 4 and yields one report, for 4. The stored
        // mark does not fall when memory shrinks.
        std::int64_t mark = stored == memoryGB_.end() ? 1 : stored->second;
        while (mark * 2 <= gib) mark *= 2;
        if (stored == memoryGB_.end() ? mark > 1 : mark > stored->second) {
            memoryGB_[u.pid] = mark;
            out.push_back({u, PerfRunaway::Reason::memory, mark});
        }

        if (u.cpuPct >= busyPct) {
            // Equality fires on the sixth busy sample in a row only. A dip to 150 restarts the
            // count but keeps the pid reported; only a sample below 100 allows another report.
            if (++busy_[u.pid] == busySamples && reported_.insert(u.pid).second) out.push_back({u, PerfRunaway::Reason::cpu, 0});
        } else {
            busy_[u.pid] = 0;
            if (u.cpuPct < calmPct) reported_.erase(u.pid);
        }
    }
    return out;
}

bool PerfRunawaySleep::applies(const PerfRunaway& r, std::int64_t level) {
    return r.usage.kind == PerfProcessKind::renderer && r.reason == PerfRunaway::Reason::memory && (r.gb << 30) >= level;
}

}  // namespace morvane
