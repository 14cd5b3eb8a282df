#pragma once
#include <chrono>
#include <expected>
#include <memory>
#include <string>

#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ClaudeError.h"
#include "MorvaneKit/Providers/WireStream.h"

namespace morvane {

// One streamed model call shared by every wire: POST the body, turn a failed status into
// "API error …", feed the event stream to the wire's reader, and keep the key out of every
// error text.
struct StreamingCall {
    std::string url;
    WireHeaders headers;
    std::string body;
    std::string apiKey;  // only to hide it from error texts; the headers carry it
    // A provider that sends nothing for this long (not even a keep-alive) has stalled.
    std::chrono::milliseconds idleLimit = std::chrono::minutes(3);

    static Task<std::expected<ModelResponse, ClaudeError>> run(std::shared_ptr<HTTPClient> http, StreamingCall call,
                                                               std::unique_ptr<WireStream> stream,
                                                               StreamDeltaHandler onDelta);
};

// A platform failure in the words the stop and retry cards read.
ClaudeError claudeError(const PlatformError& error);

}  // namespace morvane
