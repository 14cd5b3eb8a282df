/*
 * Holds an endpoint and one wire option and runs each turn as a separate call; no reply state is
 * kept here between turns.
 */
#pragma once
#include "MorvaneKit/Providers/BackendEndpoint.h"
#include "MorvaneKit/Providers/ModelBackend.h"

namespace morvane {

// The OpenAI-compatible Chat Completions interface with server-sent events.
class ChatCompletionsBackend final : public ModelBackend {
public:
    ChatCompletionsBackend(BackendEndpoint endpoint, bool sendReasoningBack)
        : endpoint_(std::move(endpoint)), sendReasoningBack_(sendReasoningBack) {}

    bool supportsVision(std::string_view model) const override { return endpoint_.sees(model); }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override;

private:
    BackendEndpoint endpoint_;
    // Copied into ChatCompletionsWire::Options for each call; GatewayBackend passes false.
    bool sendReasoningBack_;
};

}  // namespace morvane
