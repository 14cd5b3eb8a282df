#pragma once
#include <cstdint>
#include <functional>

namespace morvane::test {

// How far this process's peak resident memory rose above what it held when `work` started, in
// bytes. The kernel's peak is reset first, so what earlier work used does not hide it.
std::int64_t peakMemoryGrowth(const std::function<void()>& work);

}  // namespace morvane::test
