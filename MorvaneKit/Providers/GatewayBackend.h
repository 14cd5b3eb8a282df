#pragma once
#include "MorvaneKit/Providers/BackendEndpoint.h"
#include "MorvaneKit/Providers/GatewayRoute.h"
#include "MorvaneKit/Providers/ModelBackend.h"

namespace morvane {

// A gateway with one key for many models; each model is reached on the interface its route names.
class GatewayBackend final : public ModelBackend {
public:
    // Without a route function, the model id decides (`gatewayRouteForModel`).
    GatewayBackend(BackendEndpoint endpoint, GatewayRouteFunction route)
        : endpoint_(std::move(endpoint)), route_(std::move(route)) {}

    bool supportsVision(std::string_view model) const override { return endpoint_.sees(model); }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override;
    GatewayRoute route(std::string_view model) const;

private:
    BackendEndpoint endpoint_;
    GatewayRouteFunction route_;
};

}  // namespace morvane
