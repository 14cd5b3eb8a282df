/*
 * Builds a tool's result as JSON content blocks in the order the model gets them.
 */
#include "MorvaneKit/Agent/ToolOutput.h"

namespace morvane {

ToolOutput ToolOutput::text(std::string text, bool isError) {
    ToolOutput out;
    out.content.push_back(JSONValue::object({{"type", "text"}, {"text", std::move(text)}}));
    out.isError = isError;
    return out;
}

// The data goes in unchanged, so it must already be base64 of a JPEG. isError keeps its default,
// false.
ToolOutput ToolOutput::image(std::string jpegBase64, std::optional<std::string> caption) {
    ToolOutput out;
    auto source = JSONValue::object({{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", std::move(jpegBase64)}});
    out.content.push_back(JSONValue::object({{"type", "image"}, {"source", std::move(source)}}));
    if (caption) out.content.push_back(JSONValue::object({{"type", "text"}, {"text", std::move(*caption)}}));
    return out;
}

}  // namespace morvane
