#pragma once
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneKit/Providers/ClaudeError.h"
#include "MorvaneKit/Providers/ModelResponse.h"
#include "MorvaneKit/Providers/SSEParser.h"
#include "MorvaneKit/Providers/StreamDelta.h"

namespace morvane {

// A wire's request header fields, in order.
using WireHeaders = std::vector<std::pair<std::string, std::string>>;

// Turns one wire's stream events into deltas as they come and a whole reply at the end.
class WireStream {
public:
    virtual ~WireStream() = default;
    // An error event, or data that cannot be read, ends the reply with that error.
    virtual std::optional<ClaudeError> handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) = 0;
    // The reply's closing event has come; later bytes are not needed.
    virtual bool complete() const = 0;
    // The reply so far; a stream that ended before its closing event counts as a lost connection.
    virtual std::expected<ModelResponse, ClaudeError> finish() = 0;
};

}  // namespace morvane
