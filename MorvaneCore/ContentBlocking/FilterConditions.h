#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane::FilterConditions {

// Evaluates "!#if"/"!#else"/"!#endif" blocks for this edition: only "env_chromium" and
// "env_mv3" hold.
struct Active {
    std::vector<std::string_view> lines;  // the active lines, untrimmed, in order
    std::int64_t skipped = 0;             // rule lines of inactive branches
};
Active active(const std::vector<std::string_view>& lines);
// A condition that cannot be parsed is false.
bool holds(std::string_view condition);

}  // namespace morvane::FilterConditions
