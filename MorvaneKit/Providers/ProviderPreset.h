#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Providers/ModelPreset.h"
#include "MorvaneKit/Providers/ProviderID.h"

namespace morvane {

// Which wire a provider with its own model list speaks. A gateway (no models) picks a wire
// per model at run time.
enum class ProviderWire { anthropicMessages, openAIChat };

// A provider's fixed description.
struct ProviderPreset {
    ProviderID id = ProviderID::anthropic;
    std::string name;       // full display name, e.g. "Anthropic (Claude)"
    std::string shortName;  // its first character is the provider's mark
    std::string baseURL;    // the API's base address; each wire appends its own path
    ProviderWire wire = ProviderWire::anthropicMessages;
    std::vector<ModelPreset> models;  // display order; empty for a gateway
    std::string defaultModel;         // empty for a gateway
    std::string keyPlaceholder;
    std::string keyPageURL;
    std::string keyHelp;
    // The provider wants the reasoning of an unfinished tool loop sent back with each call.
    bool sendsReasoningBack = false;

    bool isGateway() const { return models.empty(); }
    // The host of `baseURL` ("api.anthropic.com"), or the empty string when it has none.
    std::string host() const;
    // The first model with that id.
    std::optional<ModelPreset> model(std::string_view id) const;

    bool operator==(const ProviderPreset&) const = default;
};

}  // namespace morvane
