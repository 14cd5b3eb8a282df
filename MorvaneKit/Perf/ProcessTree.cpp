#include "MorvaneKit/Perf/ProcessTree.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

#include "MorvaneCore/Perf/ProcFiles.h"

namespace morvane {

namespace {

std::optional<std::string> slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::int32_t> pidOf(const std::string& name) {
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::vector<PerfProcessReading> ProcessTree::read(std::int32_t root, const std::filesystem::path& proc) {
    static const std::int64_t ticks = sysconf(_SC_CLK_TCK);
    std::unordered_map<std::int32_t, ProcFiles::Stat> stats;
    std::unordered_multimap<std::int32_t, std::int32_t> children;
    std::error_code error;
    for (std::filesystem::directory_iterator it(proc, error), end; !error && it != end; it.increment(error)) {
        auto pid = pidOf(it->path().filename().string());
        if (!pid) continue;
        auto text = slurp(it->path() / "stat");
        if (!text) continue;
        auto stat = ProcFiles::stat(*text, ticks);
        if (!stat) continue;
        children.emplace(stat->parent, *pid);
        stats.emplace(*pid, std::move(*stat));
    }

    std::vector<PerfProcessReading> out;
    if (!stats.contains(root)) return out;
    std::vector<std::int32_t> pending{root};
    // Files read at different moments can show a reused pid as its own ancestor.
    std::unordered_set<std::int32_t> seen{root};
    while (!pending.empty()) {
        std::int32_t pid = pending.back();
        pending.pop_back();
        auto [first, last] = children.equal_range(pid);
        for (auto it = first; it != last; ++it)
            if (seen.insert(it->second).second) pending.push_back(it->second);

        const auto folder = proc / std::to_string(pid);
        auto cmdline = slurp(folder / "cmdline");
        if (!cmdline || cmdline->empty()) continue;  // it ended (a zombie has no command line)
        auto type = ProcFiles::engineType(*cmdline);
        const auto& stat = stats.at(pid);
        PerfProcessReading reading;
        reading.pid = pid;
        reading.kind = PerfProcessKinds::of(stat.name, pid == root, type ? std::optional<std::string_view>(*type) : std::nullopt);
        reading.cpuNs = stat.cpuNs;
        if (auto rollup = slurp(folder / "smaps_rollup"))
            if (auto bytes = ProcFiles::footprintBytes(*rollup)) reading.footprintBytes = *bytes;
        if (auto io = slurp(folder / "io"))
            if (auto disk = ProcFiles::disk(*io)) {
                reading.diskReadBytes = disk->read;
                reading.diskWriteBytes = disk->written;
            }
        out.push_back(std::move(reading));
    }
    std::ranges::sort(out, {}, &PerfProcessReading::pid);
    return out;
}

}  // namespace morvane
