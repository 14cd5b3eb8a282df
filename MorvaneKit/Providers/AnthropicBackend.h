#pragma once
#include "MorvaneKit/Providers/BackendEndpoint.h"
#include "MorvaneKit/Providers/ModelBackend.h"

namespace morvane {

// The Anthropic Messages interface with server-sent events.
class AnthropicBackend final : public ModelBackend {
public:
    // `path` follows the base address; a gateway serves the same wire at "/messages" and wants
    // the key as a bearer token too.
    explicit AnthropicBackend(BackendEndpoint endpoint, std::string path = "/v1/messages", bool bearer = false)
        : endpoint_(std::move(endpoint)), path_(std::move(path)), bearer_(bearer) {}

    bool supportsVision(std::string_view model) const override { return endpoint_.sees(model); }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override;

private:
    BackendEndpoint endpoint_;
    std::string path_;
    bool bearer_;
};

}  // namespace morvane
