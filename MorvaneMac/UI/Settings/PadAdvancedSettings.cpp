#include "MorvaneMac/UI/Settings/PadAdvancedSettings.h"

#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

int PadAdvancedSettings::effortIndex(const std::string& effort) { return effort == "low" ? 0 : effort == "high" ? 2 : 1; }

PadAdvancedSettings::PadAdvancedSettings(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings)
    : PadSettingsPageView(browser, MobilePadSettingsSection::advanced) {
    auto* card = Gtk::make_managed<PadSettingsCard>("Agent limits", std::nullopt, std::nullopt);
    static const std::vector<std::string> efforts{"low", "medium", "high"};
    card->add(*PadSettingsControls::segments(browser->settingsChrome(), "Thinking effort", "Higher is slower and uses more of your credit", "effort",
                                             {"Low", "Medium", "High"}, effortIndex(settings.effort()),
                                             [&settings](int i) { settings.setEffort(efforts[std::size_t(i)]); }));
    add(*card);
}

}  // namespace morvane
