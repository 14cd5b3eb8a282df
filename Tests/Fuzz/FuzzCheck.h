#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Every target defines this; libFuzzer calls it in the fuzz build, Replay.cpp in the ordinary one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace morvane::fuzz {

// A broken property stops the run the way a crash does, so the fuzzer keeps the input and a
// replayed input fails its test.
[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Token counts a reply may carry: whole, never negative, at most 2^53.
inline bool isTokenCount(std::int64_t n) { return n >= 0 && n <= (std::int64_t{1} << 53); }

}  // namespace morvane::fuzz

#define FUZZ_CHECK(condition)                                                    \
    do {                                                                         \
        if (!(condition)) ::morvane::fuzz::fail(#condition, __FILE__, __LINE__); \
    } while (false)
