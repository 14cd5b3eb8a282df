#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace morvane {

// The regular-expression engine's ticks (each some thousands of backtracking steps) one call
// over a text of `size` bytes may take: room for many passes over the text, far too little for
// backtracking that grows with its square or faster. Steps are counted, not time, so a busy
// machine finds the same matches.
inline std::int32_t regexTickBudget(std::size_t size) {
    return static_cast<std::int32_t>(std::min<std::size_t>(200 + size / 64, INT32_MAX));
}

}  // namespace morvane
