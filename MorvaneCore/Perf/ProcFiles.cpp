/*
 * Turns the text of Linux /proc files into numbers without opening any file itself. The parsers
 * share three helpers: one splits text at blanks, one finds a "key:" line, and one converts a
 * whole field or fails. A missing or malformed part ends a parser with a message instead of a
 * partial result. CPU use of the machine takes two steps, as machineCPU() gives running totals and
 * cpuPercent() compares two of them.
 */
#include "MorvaneCore/Perf/ProcFiles.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace morvane {

namespace {

// Accepts a field just when all of it is a number that fits T. "12x", " 12", an empty text and,
// for unsigned types, "-1" all give none.
template <class T>
std::optional<T> number(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Runs of blanks count as one separator, so no field is ever empty. The views point into `text`,
// which must outlive them.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The value of "key:" lines, as in smaps_rollup ("Pss:  1234 kB") and io ("read_bytes: 4096").
std::optional<std::string_view> lineValue(std::string_view text, std::string_view key) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The colon must follow the key at once, so asking for "Pss" does not pick up a
        // "Pss_Anon:" line.
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
            line.remove_prefix(key.size() + 1);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
            return line;
        }
        // The last line may lack a line feed; it has been checked by now, so the search ends.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::expected<ProcFiles::Stat, std::string> ProcFiles::stat(std::string_view text, std::int64_t ticksPerSecond) {
    // The name may hold spaces and parentheses of its own: it ends at the last ")".
    auto open = text.find('(');
    auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::unexpected(std::string("The process status has no name in parentheses."));
    // Leaves out the one character before "(", since number() would refuse a trailing space: in
    // "1234 (sh)" the bracket is at 5 and the first 4 characters are read. With nothing before the
    // bracket the text is empty and fails below.
    auto pid = number<std::int32_t>(std::string_view(text.substr(0, open)).substr(0, open == 0 ? 0 : open - 1));
    if (!pid) return std::unexpected(std::string("The process status does not begin with a process number."));
    auto rest = fields(text.substr(close + 1));
    // After the name: state, ppid, then utime and stime as the 12th and 13th fields.
    if (rest.size() < 13) return std::unexpected(std::string("The process status is cut short."));
    auto parent = number<std::int32_t>(rest[1]);
    auto user = number<std::uint64_t>(rest[11]);
    auto system = number<std::uint64_t>(rest[12]);
    if (!parent || !user || !system) return std::unexpected(std::string("The process status holds a field that is not a number."));
    if (ticksPerSecond <= 0) return std::unexpected(std::string("The clock tick rate must be positive."));
    // Added as doubles, so two huge counts cannot wrap. At 100 ticks per second, 150 + 50 ticks
    // make 2e9 ns.
    auto ticks = static_cast<double>(*user) + static_cast<double>(*system);
    double ns = ticks * 1e9 / static_cast<double>(ticksPerSecond);
    // As a double the largest uint64 rounds up to 2^64, which no longer fits; hence >=, since
    // converting such a value back would be undefined.
    if (ns >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::unexpected(std::string("The process's CPU time is out of range."));
    return Stat{*pid, std::string(text.substr(open + 1, close - open - 1)), *parent, static_cast<std::uint64_t>(ns)};
}

std::optional<std::string> ProcFiles::engineType(std::string_view cmdline) {
    // The engine's forked helpers rewrite their arguments into one space-separated text, so a
    // switch starts an argument or follows a space, and ends at a NUL or a space.
    for (std::size_t at = cmdline.find("--type="); at != std::string_view::npos; at = cmdline.find("--type=", at + 1)) {
        // Skips a match in the middle of an argument, such as "--sub--type=x", and looks further
        // on.
        if (at != 0 && cmdline[at - 1] != '\0' && cmdline[at - 1] != ' ') continue;
        std::size_t start = at + 7;
        // The length of 2 is needed: taken as a plain C string, the set would end at its leading
        // NUL and be empty. In "app --type=gpu-process -x" the value runs from 11 to 22.
        std::size_t end = cmdline.find_first_of(std::string_view("\0 ", 2), start);
        // A bare "--type=" gives an empty string, which differs from none.
        return std::string(cmdline.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    return std::nullopt;
}

std::expected<std::int64_t, std::string> ProcFiles::footprintBytes(std::string_view smapsRollup) {
    auto value = lineValue(smapsRollup, "Pss");
    if (!value) return std::unexpected(std::string("The memory summary has no Pss line."));
    auto parts = fields(*value);
    if (parts.size() != 2 || parts[1] != "kB") return std::unexpected(std::string("The memory summary's Pss line is not in kB."));
    auto kb = number<std::int64_t>(parts[0]);
    // Checked before the multiplication so that it cannot overflow; 1234 kB becomes 1263616 bytes.
    if (!kb || *kb < 0 || *kb > std::numeric_limits<std::int64_t>::max() / 1024)
        return std::unexpected(std::string("The memory summary's Pss value is not a size."));
    return *kb * 1024;
}

std::expected<ProcFiles::DiskBytes, std::string> ProcFiles::disk(std::string_view io) {
    // Keys match at the start of a line, so "cancelled_write_bytes:" is not taken for write_bytes.
    auto read = lineValue(io, "read_bytes");
    auto written = lineValue(io, "write_bytes");
    if (!read || !written) return std::unexpected(std::string("The disk counts lack read_bytes or write_bytes."));
    auto r = number<std::int64_t>(*read);
    auto w = number<std::int64_t>(*written);
    if (!r || !w) return std::unexpected(std::string("The disk counts hold a value that is not a number."));
    if (*r < 0 || *w < 0) return std::unexpected(std::string("The disk counts hold a negative value."));
    return DiskBytes{*r, *w};
}

std::expected<ProcFiles::MachineCPU, std::string> ProcFiles::machineCPU(std::string_view procStat) {
    // Just the first line is read; the lines for single cores that follow are left alone.
    auto line = procStat.substr(0, procStat.find('\n'));
    auto parts = fields(line);
    // user nice system idle iowait irq softirq steal; guest time is already in user and nice.
    if (parts.size() < 5 || parts[0] != "cpu") return std::unexpected(std::string("The system status has no CPU line."));
    MachineCPU out;
    // Stops after the eighth count, which leaves out the guest fields; a line with as few as four
    // counts is accepted.
    for (std::size_t i = 1; i < parts.size() && i <= 8; ++i) {
        auto value = number<std::uint64_t>(parts[i]);
        if (!value) return std::unexpected(std::string("The system status's CPU line holds a field that is not a number."));
        // Counts that add past the largest number are no reading, not a wrapped one.
        if (__builtin_add_overflow(out.total, *value, &out.total))
            return std::unexpected(std::string("The system status's CPU line holds counts too large to add."));
        // Skips idle (4) and I/O wait (5). "cpu 10 0 20 60 5 0 5 0" gives a total of 100 and 35
        // busy. Busy needs no overflow check, as it never exceeds the total checked above.
        if (i != 4 && i != 5) out.busy += *value;
    }
    return out;
}

std::optional<double> ProcFiles::cpuPercent(const MachineCPU& before, const MachineCPU& after) {
    // The counts are unsigned, so a difference with a smaller later reading would wrap to a huge
    // number. This also rules out dividing by 0.
    if (after.total <= before.total || after.busy < before.busy) return std::nullopt;
    double share = static_cast<double>(after.busy - before.busy) / static_cast<double>(after.total - before.total);
    // Busy can grow by more than the total if an idle or I/O wait count falls between readings,
    // hence the cap. Normally, busy 35 to 65 and total 100 to 200 give 30.
    return std::min(100.0, share * 100.0);
}

}  // namespace morvane
