#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace morvane::test {

namespace detail {
// A "Name:   1234 kB" line of /proc/self/status, in bytes.
inline std::int64_t statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name + ":")) return std::stoll(line.substr(name.size() + 1)) * 1024;
    return 0;
}
}  // namespace detail

// How far this process's peak resident memory rose above what it held when `work` started, in
// bytes. The kernel's peak is reset first, so what earlier work used does not hide it. Header
// only, so benchmarks use it too.
inline std::int64_t peakMemoryGrowth(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = detail::statusField("VmRSS");
    work();
    return detail::statusField("VmHWM") - before;
}

}  // namespace morvane::test
