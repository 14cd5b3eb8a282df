#pragma once
#include <expected>
#include <memory>
#include <string>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Search/MobileSearchEngine.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class UserDefaults;

// The General page: the search engine and the search suggestions switch. A choice that cannot
// be stored is taken back, and the page says so under the card.
class PadGeneralSettings : public PadSettingsPageView {
public:
    PadGeneralSettings(std::shared_ptr<MacBrowser> browser, UserDefaults& defaults);
    ~PadGeneralSettings() override;

    // Opened from a site's information panel: this window keeps no settings of one site, and
    // the page says so above its cards. Empty otherwise.
    std::string siteNote() const { return siteNote_.get_visible() ? std::string(siteNote_.get_text()) : std::string(); }
    static std::string siteNoteText(const std::string& site);

    // What the page shows when a choice could not be stored; empty while all is well.
    std::string failure() const { return failure_.get_text(); }

    // "Couldn’t save the search engine, so nothing changed." and the store's reason under it.
    static std::string failureMessage(const std::string& what, const PlatformError& error);

private:
    // Shows `engine` in the picker; choosing the browser's own engine does nothing.
    void select(MobileSearchEngine engine);
    void report(const std::string& what, const std::expected<void, PlatformError>& saved);

    Gtk::Label* detail_ = nullptr;
    Gtk::DropDown* engines_ = nullptr;
    Gtk::Switch* suggestions_ = nullptr;
    Gtk::Label failure_;
    Gtk::Label siteNote_;
    sigc::connection siteShown_;
    ObservationToken engine_;
};

// The stored search engine choice.
namespace MacSearchSetting {
// Fails, storing nothing, when the user defaults cannot be written.
std::expected<void, PlatformError> save(MobileSearchEngine engine, UserDefaults& defaults);
}

}  // namespace morvane
