#pragma once
// A model that never answers, so a run stays live while a benchmark measures the panel beside it.
#include <chrono>
#include <expected>
#include <string_view>

#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ModelBackend.h"

namespace morvane::bench {

struct WaitingModel : ModelBackend {
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest, StreamDeltaHandler) override {
        auto slept = co_await sleepFor(std::chrono::hours(1));
        co_return std::unexpected(ClaudeError::cancelled());
    }
};

}  // namespace morvane::bench
