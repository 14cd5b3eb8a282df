#include "MorvaneKit/Providers/ProviderID.h"

namespace morvane {

std::string_view rawValue(ProviderID id) {
    switch (id) {
        case ProviderID::anthropic: return "anthropic";
        case ProviderID::deepseek: return "deepseek";
        case ProviderID::mimo: return "mimo";
        case ProviderID::opencode: return "opencode";
    }
    return "anthropic";
}

std::optional<ProviderID> providerIDFromRaw(std::string_view raw) {
    for (auto id : allProviderIDs)
        if (rawValue(id) == raw) return id;
    return std::nullopt;
}

}  // namespace morvane
