/*
 * Builds the card with the effort control and, under it, a label for an effort that failed to
 * save. The control writes straight to the settings, while the label follows the settings' list of
 * unsaved values through an observation kept in failureShown_.
 */
#include "MorvaneMac/UI/Settings/PadAdvancedSettings.h"

#include <algorithm>

#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

int PadAdvancedSettings::effortIndex(const std::string& effort) { return effort == "low" ? 0 : effort == "high" ? 2 : 1; }

PadAdvancedSettings::PadAdvancedSettings(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings)
    : PadSettingsPageView(browser, MobilePadSettingsSection::advanced) {
    auto* card = Gtk::make_managed<PadSettingsCard>("Agent limits", std::nullopt, std::nullopt);
    // The order must match both the labels below and effortIndex(): segment 2 is "High", stores
    // "high" and is read back as 2. Being static, the list is still there when the callback runs
    // later.
    static const std::vector<std::string> efforts{"low", "medium", "high"};
    card->add(*PadSettingsControls::segments(browser->settingsChrome(), "Thinking effort", "Higher is slower and uses more of your credit", "effort",
                                             {"Low", "Medium", "High"}, effortIndex(settings.effort()),
                                             [&settings](int i) { settings.setEffort(efforts[std::size_t(i)]); }));
    add(*card);

    failure_.set_name("pad-advanced-failure");
    failure_.add_css_class("pad-key-wrong");
    failure_.set_xalign(0);
    failure_.set_wrap(true);
    failure_.set_visible(false);
    add(failure_);
    MacAgentSettings* s = &settings;
    failureShown_ = observeChanges(
        [s]() -> std::string {
            const auto& all = s->unsaved();
            // Searched from the back, so the last failure listed for the effort wins; failures of
            // other settings are passed over.
            auto it = std::find_if(all.rbegin(), all.rend(), [](const auto& failure) { return failure.key == MacAgentSettings::effortKey; });
            return it == all.rend() ? "" : it->message();
        },
        [this](const std::string& message) {
            failure_.set_text(message);
            // An empty message means no failure, and the label then takes no room.
            failure_.set_visible(!message.empty());
        });
}

}  // namespace morvane
