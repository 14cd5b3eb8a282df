#pragma once
#include <optional>
#include <string>

#include <sigc++/sigc++.h>

#include "MorvaneCore/Settings/MacSettings.h"

namespace morvane {

// The section and highlighted entry of the settings page.
class MacSettingsChrome {
public:
    MobilePadSettingsSection section() const { return section_; }
    const std::optional<std::string>& highlight() const { return highlight_; }
    void setSection(MobilePadSettingsSection section) {
        if (section == section_) return;
        section_ = section;
        changed_.emit();
    }
    void setHighlight(std::optional<std::string> highlight) {
        if (highlight == highlight_) return;
        highlight_ = std::move(highlight);
        changed_.emit();
    }
    // The site the settings were opened for, from its information panel; none from elsewhere.
    const std::optional<std::string>& site() const { return site_; }
    void setSite(std::optional<std::string> site) {
        if (site == site_) return;
        site_ = std::move(site);
        changed_.emit();
    }
    sigc::signal<void()>& changed() { return changed_; }

private:
    MobilePadSettingsSection section_ = MobilePadSettingsSection::general;
    std::optional<std::string> highlight_;
    std::optional<std::string> site_;
    sigc::signal<void()> changed_;
};

}  // namespace morvane
