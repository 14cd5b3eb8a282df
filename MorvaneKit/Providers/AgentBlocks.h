#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::AgentBlocks {

// Helpers over the agent's content blocks, shared by the wire translations.
bool isType(const JSONValue& block, std::string_view type);
// The content of a message as blocks; a plain string counts as one text block.
std::vector<JSONValue> blocks(const JSONValue& content);
// The text blocks of a content, joined with `separator`.
std::string joinedText(const JSONValue& content, std::string_view separator);
// "data:<media type>;base64,<data>" of an image block with a base64 source.
std::string imageDataURL(const JSONValue& image);
// A tool input given back to a wire as text: its JSON, "{}" for no input.
std::string argumentsText(const JSONValue& input);
// A tool input read from a wire's argument text; empty text is no input.
std::optional<JSONValue> parseArguments(std::string_view text);

inline constexpr std::string_view imageOmittedText = "[An image was left out: this model cannot view images.]";

}  // namespace morvane::AgentBlocks
