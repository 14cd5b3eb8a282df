#pragma once
#include <memory>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class MacAgentSettings;

// The Advanced page: the agent's thinking effort.
class PadAdvancedSettings : public PadSettingsPageView {
public:
    PadAdvancedSettings(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings);
    // Exactly "low" and "high" pick those; anything else reads as medium.
    static int effortIndex(const std::string& effort);
};

}  // namespace morvane
