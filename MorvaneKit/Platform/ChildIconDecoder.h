#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Platform/IconImage.h"

namespace morvane {

// Decodes a site icon in a child process, the reader program, under bounds of processor time,
// wall time and memory, so that a picture built to keep a reader busy (an SVG whose uses fan out
// over a filter, a JPEG of thousands of scans) costs a stopped child, never this process. The
// child decodes with IconImages::decode and hands the icon back as PNG, which this side reads only
// when its header declares no more than the size asked.
namespace ChildIconDecoder {

struct Limits {
    std::uint64_t cpuSeconds = 2;            // an icon takes milliseconds
    std::chrono::milliseconds wall{10'000};  // on a busy machine, before a child still decoding is stopped
    std::uint64_t memoryBytes = 512ull << 20;  // the child's address space
};

enum class Failure {
    notAnIcon,      // the child read the bytes and found no icon within the bounds
    tooSlow,        // it ran past its processor or wall time and was stopped
    outOfMemory,    // it asked for more memory than it is given
    broke,          // it ended otherwise, or answered what an icon decode cannot answer
    couldNotStart,  // there is no reader program, or it did not start
};

// The reader program decodes an icon when this is its first argument.
inline constexpr std::string_view iconArgument = "--icon";
// The most bytes a child is handed: more than any icon fetch reads.
inline constexpr std::size_t maxBytes = 8u << 20;

// The picture at most `longest` pixels on its longer side, as IconImages::decode gives it. Blocks
// while the child decodes; callable on any thread. `command` stands in for the reader program
// (tests); empty: the reader program.
std::expected<IconImage, Failure> decode(std::string_view bytes, int longest = IconImages::side, Limits limits = {},
                                         std::vector<std::string> command = {});

// The reader program's side: one request read from `in`, one line of answer written to `out`.
// Returns the exit code.
int serve(int in, int out);
// Exit codes of the reader program's side besides 0.
inline constexpr int badRequest = 2;
inline constexpr int outOfMemory = 3;

}  // namespace ChildIconDecoder

}  // namespace morvane
