#pragma once
#include <memory>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Mobile/MobileSearchEngine.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class UserDefaults;

// The General page: the search engine and the search suggestions switch.
class PadGeneralSettings : public PadSettingsPageView {
public:
    PadGeneralSettings(std::shared_ptr<MacBrowser> browser, UserDefaults& defaults);

private:
    Gtk::Label* detail_ = nullptr;
    ObservationToken engine_;
};

// The stored search engine choice.
namespace MacSearchSetting {
void save(MobileSearchEngine engine, UserDefaults& defaults);
}

}  // namespace morvane
