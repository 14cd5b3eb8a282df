#pragma once
#include <string>

namespace morvane {

// One model a provider offers.
struct ModelPreset {
    std::string id;     // sent to the provider; also its identity in lists
    std::string label;  // shown to the user
    bool vision = false;
    int contextTokens = 0;

    bool operator==(const ModelPreset&) const = default;
};

}  // namespace morvane
