#include "MorvaneKit/Providers/ResponsesBackend.h"

#include "MorvaneKit/Providers/ResponsesWire.h"
#include "MorvaneKit/Providers/StreamingCall.h"

namespace morvane {

Task<std::expected<ModelResponse, ClaudeError>> ResponsesBackend::complete(TurnRequest request, StreamDeltaHandler onDelta) {
    ResponsesWire::Options options{.vision = endpoint_.sees(request.model)};
    StreamingCall call{
        .url = endpoint_.baseURL + "/responses",
        .headers = ResponsesWire::headers(endpoint_.apiKey),
        .body = ResponsesWire::body(request, options).compactText(),
        .apiKey = endpoint_.apiKey,
        .idleLimit = endpoint_.idleLimit,
    };
    return StreamingCall::run(endpoint_.http, std::move(call), std::make_unique<ResponsesStream>(), std::move(onDelta));
}

}  // namespace morvane
