#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "MorvaneCore/Perf/PerfProcessTable.h"

namespace morvane {

// The engine's processes as the process table takes them at a tick: `root` (the engine's browser
// process) and every process below it, read from /proc. A process that has ended or ends
// mid-read is left out; a figure the system does not show (another user's io) is absent.
namespace ProcessTree {

std::vector<PerfProcessReading> read(std::int32_t root, const std::filesystem::path& proc = "/proc");

}  // namespace ProcessTree

}  // namespace morvane
