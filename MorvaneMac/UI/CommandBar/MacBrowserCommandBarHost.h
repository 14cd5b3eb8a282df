#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MorvaneMac/UI/CommandBar/MacCommandBarHost.h"

namespace morvane {

class MacBrowser;
class UserDefaults;

// The window's browser model as the command bar and the new tab page see it.
class MacBrowserCommandBarHost : public MacCommandBarHost {
public:
    // `launchSwitch` reads the launch switches ("MorvaneCommandBar", "MorvaneFakeSuggestions");
    // `defaults` holds the user's web-completion switch (none: on).
    MacBrowserCommandBarHost(std::shared_ptr<MacBrowser> browser,
                             std::function<std::optional<std::string>(const std::string&)> launchSwitch, UserDefaults* defaults);

    std::vector<MacTab> allTabs() const override;
    std::optional<MacTab> selectedTab() const override;
    MobileSearch search() const override;
    std::optional<MacCommandBar::Mode> commandBar() const override;
    void setCommandBar(std::optional<MacCommandBar::Mode> mode) override;
    void perform(const MacCommandBar::Action& action, const Ask& ask) override;
    std::optional<std::string> defaultsString(const std::string& key) const override;
    bool searchSuggestionsOn() const override;
    bool focusPage() override;
    sigc::signal<void()>& changed() override;

private:
    std::shared_ptr<MacBrowser> browser_;
    std::function<std::optional<std::string>(const std::string&)> launchSwitch_;
    UserDefaults* defaults_;
};

}  // namespace morvane
