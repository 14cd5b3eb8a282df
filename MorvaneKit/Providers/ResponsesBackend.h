#pragma once
#include "MorvaneKit/Providers/BackendEndpoint.h"
#include "MorvaneKit/Providers/ModelBackend.h"

namespace morvane {

// The OpenAI Responses interface with streamed events.
class ResponsesBackend final : public ModelBackend {
public:
    explicit ResponsesBackend(BackendEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

    bool supportsVision(std::string_view model) const override { return endpoint_.sees(model); }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override;

private:
    BackendEndpoint endpoint_;
};

}  // namespace morvane
