#pragma once
#include <string>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneKit/Providers/TokenUsage.h"

namespace morvane {

// A whole model reply: its blocks in the agent's shape ({"type":"text","text"},
// {"type":"tool_use","id","name","input"}, {"type":"thinking","thinking","signature"}),
// why it stopped ("end_turn", "tool_use", "max_tokens", or the provider's own word), and usage.
struct ModelResponse {
    std::vector<JSONValue> content;
    std::string stopReason;
    TokenUsage usage;

    // The text blocks joined.
    std::string text() const;
    // The tool_use blocks in order.
    std::vector<JSONValue> toolUses() const;
    // {"role":"assistant","content":[...]} for the history.
    JSONValue message() const;

    bool operator==(const ModelResponse&) const = default;
};

}  // namespace morvane
