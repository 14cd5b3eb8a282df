/*
 * Turns one request into a Chat Completions call and hands it to StreamingCall::run, with a fresh
 * ChatCompletionsStream to read the reply.
 */
#include "MorvaneKit/Providers/ChatCompletionsBackend.h"

#include "MorvaneKit/Providers/ChatCompletionsWire.h"
#include "MorvaneKit/Providers/StreamingCall.h"

namespace morvane {

// Not a coroutine itself: the URL, headers and body are built before it returns, not when the task
// is awaited.
Task<std::expected<ModelResponse, ClaudeError>> ChatCompletionsBackend::complete(TurnRequest request,
                                                                                 StreamDeltaHandler onDelta) {
    ChatCompletionsWire::Options options{.vision = endpoint_.sees(request.model), .sendReasoningBack = sendReasoningBack_};
    StreamingCall call{
        .url = endpoint_.baseURL + "/chat/completions",
        .headers = ChatCompletionsWire::headers(endpoint_.apiKey),
        .body = ChatCompletionsWire::body(request, options).compactText(),
        .apiKey = endpoint_.apiKey,
        .idleLimit = endpoint_.idleLimit,
    };
    return StreamingCall::run(endpoint_.http, std::move(call), std::make_unique<ChatCompletionsStream>(), std::move(onDelta));
}

}  // namespace morvane
