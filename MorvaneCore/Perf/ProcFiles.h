#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

// Readings of one Linux process from the text of its /proc files. Each parser is strict and
// says what was wrong, so a process that exited mid-read or a changed format is not taken for 0.
namespace morvane::ProcFiles {

struct Stat {
    std::int32_t pid = 0;
    std::string name;  // the command name between the parentheses
    std::int32_t parent = 0;
    std::uint64_t cpuNs = 0;  // user and system time
    bool operator==(const Stat&) const = default;
};

// /proc/<pid>/stat; `ticksPerSecond` is the clock tick rate (sysconf(_SC_CLK_TCK)).
std::expected<Stat, std::string> stat(std::string_view text, std::int64_t ticksPerSecond);
// The engine's process type from /proc/<pid>/cmdline (NUL-separated, or one text of
// space-separated arguments as forked helpers rewrite it): the value of the first "--type="
// switch, none for the browser process itself.
std::optional<std::string> engineType(std::string_view cmdline);
// The proportional set size from /proc/<pid>/smaps_rollup, in bytes: shared pages split between
// the processes sharing them, so the sum over the engine's processes is not counted twice.
std::expected<std::int64_t, std::string> footprintBytes(std::string_view smapsRollup);

struct DiskBytes {
    std::int64_t read = 0;
    std::int64_t written = 0;
    bool operator==(const DiskBytes&) const = default;
};
// read_bytes and write_bytes of /proc/<pid>/io.
std::expected<DiskBytes, std::string> disk(std::string_view io);

// The whole machine's CPU time from the first ("cpu") line of /proc/stat, in clock ticks:
// everything but idle and I/O wait counts as busy.
struct MachineCPU {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
    bool operator==(const MachineCPU&) const = default;
};
std::expected<MachineCPU, std::string> machineCPU(std::string_view procStat);
// The machine's CPU use in percent between two readings; none when no time passed.
std::optional<double> cpuPercent(const MachineCPU& before, const MachineCPU& after);

}  // namespace morvane::ProcFiles
