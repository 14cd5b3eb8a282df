#pragma once
#include <expected>
#include <string_view>

#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ClaudeError.h"
#include "MorvaneKit/Providers/ModelResponse.h"
#include "MorvaneKit/Providers/StreamDelta.h"
#include "MorvaneKit/Providers/TurnRequest.h"

namespace morvane {

// A model back end: one provider's wire behind one call. `complete` streams the reply's text
// and thinking into `onDelta` on the main context as they arrive and gives the whole reply, or
// the error that ended it. Cancelling the awaiting task aborts the request.
class ModelBackend {
public:
    virtual ~ModelBackend() = default;
    virtual bool supportsVision(std::string_view model) const = 0;
    virtual Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) = 0;
};

}  // namespace morvane
