#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// What a tool gives back to the model: content blocks in the agent's shape, whether the call
// failed, and how many extra agent steps the result grants (an approved batch; 0 otherwise).
struct ToolOutput {
    std::vector<JSONValue> content;
    bool isError = false;
    std::int64_t grantsSteps = 0;

    // One text block.
    static ToolOutput text(std::string text, bool isError = false);
    // One JPEG image block, then the caption as a text block when there is one.
    static ToolOutput image(std::string jpegBase64, std::optional<std::string> caption = std::nullopt);

    bool operator==(const ToolOutput&) const = default;
};

}  // namespace morvane
