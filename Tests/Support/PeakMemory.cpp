/*
 * Measures a piece of work by the kernel's own resident peak, so memory it frees again before
 * returning still counts.
 */
#include "Tests/Support/PeakMemory.h"

#include <fstream>
#include <string>

namespace morvane::test {

namespace {
// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::int64_t statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name + ":")) return std::stoll(line.substr(name.size() + 1)) * 1024;
    return 0;
}
}  // namespace

std::int64_t peakMemoryGrowth(const std::function<void()>& work) {
    // The temporary stream closes at the end of this statement, so the reset happens before VmRSS
    // is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = statusField("VmRSS");
    work();
    return statusField("VmHWM") - before;
}

}  // namespace morvane::test
