#pragma once
#include <string>
#include <vector>

#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "MorvaneKit/Providers/TurnRequest.h"
#include "MorvaneKit/Providers/WireStream.h"

namespace morvane {

// The OpenAI Responses interface (the gateway's responses route).
namespace ResponsesWire {

struct Options {
    bool vision = false;
};

// Models that take a reasoning effort.
bool reasons(std::string_view model);
JSONValue body(const TurnRequest& request, const Options& options);
WireHeaders headers(std::string_view apiKey);

}  // namespace ResponsesWire

class ResponsesStream final : public WireStream {
public:
    std::optional<ClaudeError> handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) override;
    bool complete() const override { return finished_; }
    std::expected<ModelResponse, ClaudeError> finish() override;

private:
    struct Call {
        std::string itemID, callID, name, arguments;
    };
    std::string text_, reasoning_;
    std::vector<Call> calls_;
    std::string stopReason_;
    TokenUsage usage_;
    bool finished_ = false;

    Call* call(std::string_view itemID);
    void readUsage(const JSONRef& usage);
};

}  // namespace morvane
