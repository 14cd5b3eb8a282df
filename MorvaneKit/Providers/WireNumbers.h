#pragma once
#include <cstdint>
#include <limits>
#include <optional>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The whole numbers a model server sends, read with their ranges; anything else (a fraction
// is dropped first) reads as missing.
namespace WireNumbers {

inline constexpr std::int64_t maxTokens = std::int64_t(1) << 53;

// A count of tokens: 0…2^53.
inline std::optional<std::int64_t> tokens(const JSONRef& v) { return v.integerValue(0, maxTokens); }

// A position in a reply's blocks or calls: 0…2^31−1.
inline std::optional<int> index(const JSONRef& v) {
    auto n = v.integerValue(0, std::numeric_limits<int>::max());
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

// An HTTP status named in an error: 100…599.
inline std::optional<int> status(const JSONRef& v) {
    auto n = v.integerValue(100, 599);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace WireNumbers

}  // namespace morvane
