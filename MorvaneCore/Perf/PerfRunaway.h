#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Perf/PerfProcessTable.h"

namespace morvane {

struct PerfRunaway {
    enum class Reason { memory, cpu };
    PerfProcessUsage usage;
    Reason reason = Reason::memory;
    std::int64_t gb = 0;  // the memory mark crossed: 2, 4, 8 … GiB; 0 for cpu
    bool operator==(const PerfRunaway&) const = default;
};

// Reports a process once per episode: each memory mark once, a CPU run once until it calms down.
class PerfRunawayWatch {
public:
    static constexpr std::int64_t firstMemoryGB = 2;
    static constexpr double busyPct = 200;
    static constexpr int busySamples = 6;
    static constexpr double calmPct = 100;

    std::vector<PerfRunaway> update(const std::vector<PerfProcessUsage>& usage);

private:
    std::unordered_map<std::int32_t, std::int64_t> memoryGB_;
    std::unordered_map<std::int32_t, int> busy_;
    std::unordered_set<std::int32_t> reported_;
};

namespace PerfRunawaySleep {
inline constexpr std::int64_t bytes = 8589934592;

// Only a renderer's memory report at or past the level puts its pages to sleep.
bool applies(const PerfRunaway& runaway, std::int64_t level);

template <class Id>
struct Page {
    Id id;
    std::set<std::int32_t> pids;
    bool shown = false;
};

// The pages the process serves, or none while any of them is on screen.
template <class Id>
std::vector<Id> pages(std::int32_t pid, const std::vector<Page<Id>>& among) {
    std::vector<Id> out;
    for (const auto& page : among) {
        if (!page.pids.contains(pid)) continue;
        if (page.shown) return {};
        out.push_back(page.id);
    }
    return out;
}
}  // namespace PerfRunawaySleep

}  // namespace morvane
