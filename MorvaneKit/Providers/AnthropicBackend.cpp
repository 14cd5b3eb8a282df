/*
 * Serializes a turn request into a single streaming HTTP call and pairs it with a newly made
 * stream parser, so no parsing state carries over between calls. The task returned is the
 * streaming call's own.
 */
#include "MorvaneKit/Providers/AnthropicBackend.h"

#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "MorvaneKit/Providers/StreamingCall.h"

namespace morvane {

Task<std::expected<ModelResponse, ClaudeError>> AnthropicBackend::complete(TurnRequest request, StreamDeltaHandler onDelta) {
    StreamingCall call{
        .url = endpoint_.baseURL + path_,
        .headers = AnthropicMessagesWire::headers(endpoint_.apiKey, request, bearer_),
        .body = AnthropicMessagesWire::body(request).compactText(),
        .apiKey = endpoint_.apiKey,
        .idleLimit = endpoint_.idleLimit,
    };
    return StreamingCall::run(endpoint_.http, std::move(call), std::make_unique<AnthropicMessagesStream>(), std::move(onDelta));
}

}  // namespace morvane
