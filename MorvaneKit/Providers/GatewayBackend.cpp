/*
 * Picks an interface for each request's model and passes the turn to a backend created for that
 * one call on the same endpoint. A model without a usable interface is refused through the task,
 * with no request sent.
 */
#include "MorvaneKit/Providers/GatewayBackend.h"

#include "MorvaneKit/Providers/AnthropicBackend.h"
#include "MorvaneKit/Providers/ChatCompletionsBackend.h"
#include "MorvaneKit/Providers/ResponsesBackend.h"

namespace morvane {

namespace {

Task<std::expected<ModelResponse, ClaudeError>> refuse(ClaudeError error) { co_return std::unexpected(std::move(error)); }

}  // namespace

GatewayRoute GatewayBackend::route(std::string_view model) const {
    // An empty std::function throws when called, hence the test first.
    return route_ ? route_(model) : gatewayRouteForModel(model);
}

Task<std::expected<ModelResponse, ClaudeError>> GatewayBackend::complete(TurnRequest request, StreamDeltaHandler onDelta) {
    auto how = route(request.model);
    switch (how.kind) {
        case GatewayRoute::Kind::unsupported: return refuse(ClaudeError::unsupported(how.message));
        case GatewayRoute::Kind::chatCompletions:
            // With false, earlier reasoning is not sent back on this route.
            return ChatCompletionsBackend(endpoint_, false).complete(std::move(request), std::move(onDelta));
        case GatewayRoute::Kind::responses: return ResponsesBackend(endpoint_).complete(std::move(request), std::move(onDelta));
        case GatewayRoute::Kind::messages:
            return AnthropicBackend(endpoint_, "/messages", true).complete(std::move(request), std::move(onDelta));
    }
    // Needed for a kind value that matches no case.
    return refuse(ClaudeError::unsupported(how.message));
}

}  // namespace morvane
