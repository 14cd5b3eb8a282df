#pragma once
#include <memory>
#include <string>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class MacAgentSettings;

// The Advanced page: the agent's thinking effort. An effort that cannot be stored still holds
// until the program quits, and the page says so under the card.
class PadAdvancedSettings : public PadSettingsPageView {
public:
    PadAdvancedSettings(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings);
    // Exactly "low" and "high" pick those; anything else reads as medium.
    static int effortIndex(const std::string& effort);

    // What the page shows when the effort could not be stored; empty while all is well.
    std::string failure() const { return failure_.get_text(); }

private:
    Gtk::Label failure_;
    ObservationToken failureShown_;
};

}  // namespace morvane
