#pragma once
#include <map>
#include <string>

#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "MorvaneKit/Providers/TurnRequest.h"
#include "MorvaneKit/Providers/WireStream.h"

namespace morvane {

// The OpenAI-compatible Chat Completions interface (DeepSeek, MiMo, the gateway's chat route).
namespace ChatCompletionsWire {

struct Options {
    bool vision = false;  // images go on the wire; otherwise a note stands in for each
    // Reasoning of the current tool loop goes back as "reasoning_content", for providers that
    // want it while a turn's tool calls continue.
    bool sendReasoningBack = false;
};

JSONValue body(const TurnRequest& request, const Options& options);
WireHeaders headers(std::string_view apiKey);

}  // namespace ChatCompletionsWire

class ChatCompletionsStream final : public WireStream {
public:
    std::optional<ClaudeError> handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) override;
    bool complete() const override { return done_; }
    std::expected<ModelResponse, ClaudeError> finish() override;

private:
    struct Call {
        std::string id, name, arguments;
    };
    std::string text_, reasoning_;
    std::map<int, Call> calls_;
    std::string finishReason_;
    TokenUsage usage_;
    bool done_ = false;
};

}  // namespace morvane
