#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// One call to a model. Messages and tools are in the agent's own shape
// ({"role", "content": [blocks]} and {"name", "description", "input_schema"}); each back end
// translates them for its wire.
struct TurnRequest {
    std::string model;
    std::string system;
    std::vector<JSONValue> messages;
    std::vector<JSONValue> tools;
    int maxTokens = 8192;
    std::optional<std::string> effort;  // "low", "medium" or "high"

    bool operator==(const TurnRequest&) const = default;
};

}  // namespace morvane
