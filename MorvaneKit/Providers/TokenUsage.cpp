/*
 * Converts token counts to and from their stored JSON object and sums them over replies, using the
 * same four member names in both directions so that a written value reads back equal.
 */
#include "MorvaneKit/Providers/TokenUsage.h"

#include "MorvaneKit/Providers/WireNumbers.h"

namespace morvane {

JSONValue TokenUsage::json() const {
    return JSONValue::object({
        {"input_tokens", inputTokens},
        {"cache_read_input_tokens", cacheReadInputTokens},
        {"cache_creation_input_tokens", cacheCreationInputTokens},
        {"output_tokens", outputTokens},
    });
}

TokenUsage TokenUsage::fromJSON(const JSONValue& v) {
    // Each member falls back to 0 by itself, so one bad count does not spoil the others.
    auto n = [&](std::string_view key) { return WireNumbers::tokens(v[key]).value_or(0); };
    return {n("input_tokens"), n("cache_read_input_tokens"), n("cache_creation_input_tokens"), n("output_tokens")};
}

TokenUsage& TokenUsage::operator+=(const TokenUsage& o) {
    inputTokens += o.inputTokens;
    cacheReadInputTokens += o.cacheReadInputTokens;
    cacheCreationInputTokens += o.cacheCreationInputTokens;
    outputTokens += o.outputTokens;
    return *this;
}

}  // namespace morvane
