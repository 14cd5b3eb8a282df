#pragma once
#include <cstdint>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// Tokens of one model reply in one shape for every wire. `inputTokens` excludes the cached
// part, so the four fields add up to what the reply cost in context.
struct TokenUsage {
    std::int64_t inputTokens = 0;
    std::int64_t cacheReadInputTokens = 0;
    std::int64_t cacheCreationInputTokens = 0;
    std::int64_t outputTokens = 0;

    std::int64_t total() const { return inputTokens + cacheReadInputTokens + cacheCreationInputTokens + outputTokens; }
    // {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens", "output_tokens"}
    JSONValue json() const;
    // Reads that shape back; members that are missing or no count of 0…2^53 count as 0.
    static TokenUsage fromJSON(const JSONValue& value);

    TokenUsage& operator+=(const TokenUsage& other);
    bool operator==(const TokenUsage&) const = default;
};

}  // namespace morvane
