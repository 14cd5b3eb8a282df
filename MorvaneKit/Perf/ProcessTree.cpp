#include "MorvaneKit/Perf/ProcessTree.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

#include "MorvaneCore/Perf/ProcFiles.h"

namespace morvane {

namespace {

// Plain reads: a tick opens several small files per process, and a stream costs more than the read.
std::optional<std::string> slurp(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::optional<std::int32_t> pidOf(std::string_view name) {
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// The children of every thread of `pid`, from the kernel's per-thread lists.
std::vector<std::int32_t> childrenOf(const std::filesystem::path& proc, std::int32_t pid) {
    std::vector<std::int32_t> out;
    std::error_code error;
    for (std::filesystem::directory_iterator it(proc / std::to_string(pid) / "task", error), end; !error && it != end; it.increment(error)) {
        auto text = slurp(it->path() / "children");
        if (!text) continue;
        std::string_view rest = *text;
        while (!rest.empty()) {
            auto space = rest.find(' ');
            if (auto child = pidOf(rest.substr(0, space))) out.push_back(*child);
            if (space == std::string_view::npos) break;
            rest.remove_prefix(space + 1);
        }
    }
    return out;
}

// Every process's children, from the parent named in each one's stat: for systems whose
// kernel keeps no per-thread lists.
std::unordered_multimap<std::int32_t, std::int32_t> allChildren(const std::filesystem::path& proc, std::int64_t ticks) {
    std::unordered_multimap<std::int32_t, std::int32_t> children;
    std::error_code error;
    for (std::filesystem::directory_iterator it(proc, error), end; !error && it != end; it.increment(error)) {
        auto pid = pidOf(it->path().filename().string());
        if (!pid) continue;
        auto text = slurp(it->path() / "stat");
        if (!text) continue;
        if (auto stat = ProcFiles::stat(*text, ticks)) children.emplace(stat->parent, *pid);
    }
    return children;
}

}  // namespace

std::vector<PerfProcessReading> ProcessTree::read(std::int32_t root, const std::filesystem::path& proc) {
    static const std::int64_t ticks = sysconf(_SC_CLK_TCK);
    std::error_code error;
    const auto rootFolder = proc / std::to_string(root);
    // Walking down from the root reads only the tree, not every process of the system.
    const bool perThread = std::filesystem::exists(rootFolder / "task" / std::to_string(root) / "children", error);
    std::unordered_multimap<std::int32_t, std::int32_t> scanned;
    if (!perThread) scanned = allChildren(proc, ticks);

    std::vector<PerfProcessReading> out;
    std::vector<std::int32_t> pending{root};
    // Files read at different moments can show a reused pid as its own ancestor.
    std::unordered_set<std::int32_t> seen{root};
    while (!pending.empty()) {
        std::int32_t pid = pending.back();
        pending.pop_back();
        const auto folder = proc / std::to_string(pid);
        auto statText = slurp(folder / "stat");
        auto stat = statText ? ProcFiles::stat(*statText, ticks) : std::unexpected(std::string());
        if (!stat) continue;  // it ended
        if (pid != root && perThread) {
            // A child listed a moment ago may have ended and its pid been reused elsewhere.
            if (auto parent = stat->parent; !seen.contains(parent)) continue;
        }
        std::vector<std::int32_t> children;
        if (perThread) {
            children = childrenOf(proc, pid);
        } else {
            auto [first, last] = scanned.equal_range(pid);
            for (auto it = first; it != last; ++it) children.push_back(it->second);
        }
        for (auto child : children)
            if (seen.insert(child).second) pending.push_back(child);

        auto cmdline = slurp(folder / "cmdline");
        if (!cmdline || cmdline->empty()) continue;  // it ended (a zombie has no command line)
        auto type = ProcFiles::engineType(*cmdline);
        PerfProcessReading reading;
        reading.pid = pid;
        reading.kind = PerfProcessKinds::of(stat->name, pid == root, type ? std::optional<std::string_view>(*type) : std::nullopt);
        reading.cpuNs = stat->cpuNs;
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
