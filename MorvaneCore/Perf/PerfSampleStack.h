#pragma once
#include <string>
#include <string_view>
#include <vector>

// The main thread's call tree from the text of the system's process sampler: the frames holding
// at least `minShare` of the thread's samples, as "<indent><count> <symbol> [<library>]" lines.
namespace morvane::PerfSampleStack {

// At most `limit` lines, but the first frame taken even when `limit` is 0 or less.
std::vector<std::string> mainThread(std::string_view text, double minShare, int limit);

}  // namespace morvane::PerfSampleStack
