#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneKit/Providers/TurnRequest.h"
#include "MorvaneKit/Providers/WireStream.h"

namespace morvane {

// The Anthropic Messages interface: the agent's history is already in its block shape.
namespace AnthropicMessagesWire {

inline constexpr std::string_view version = "2023-06-01";
inline constexpr std::string_view toolStreamingBeta = "fine-grained-tool-streaming-2025-05-14";

// Thinking tokens for an effort; none without one.
std::optional<int> thinkingBudget(const std::optional<std::string>& effort);
JSONValue body(const TurnRequest& request);
// `bearer` also sends the key as a bearer token, for gateways that want it that way.
WireHeaders headers(std::string_view apiKey, const TurnRequest& request, bool bearer = false);

}  // namespace AnthropicMessagesWire

class AnthropicMessagesStream final : public WireStream {
public:
    std::optional<ClaudeError> handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) override;
    bool complete() const override { return stopped_; }
    std::expected<ModelResponse, ClaudeError> finish() override;

private:
    struct Block {
        std::string type;
        std::string text;  // text, thinking, or a tool's input JSON as it streams
        std::string signature;
        std::string id, name;
        JSONValue data;  // redacted thinking
    };
    std::map<int, Block> blocks_;
    std::string stopReason_;
    TokenUsage usage_;
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace morvane
