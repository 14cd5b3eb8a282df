#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

#include "MorvaneCore/Tabs/MacCommandBar.h"

namespace morvane {

// What the command bar needs of the window's browser model: its tabs, its search choice,
// the bar's own mode and the carrying out of actions. The browser model's adapter
// implements it; tests implement it too.
class MacCommandBarHost {
public:
    using Ask = std::function<void(const std::string&)>;
    virtual ~MacCommandBarHost() = default;

    // Favourites followed by tabs.
    virtual std::vector<MacTab> allTabs() const = 0;
    virtual std::optional<MacTab> selectedTab() const = 0;
    virtual MobileSearch search() const = 0;
    virtual std::optional<MacCommandBar::Mode> commandBar() const = 0;
    virtual void setCommandBar(std::optional<MacCommandBar::Mode> mode) = 0;
    // Hides the bar first, whatever the action, then carries it out.
    virtual void perform(const MacCommandBar::Action& action, const Ask& ask) = 0;
    // A launch switch or stored default as text, if any.
    virtual std::optional<std::string> defaultsString(const std::string& key) const = 0;
    // The user's switch for web completions.
    virtual bool searchSuggestionsOn() const = 0;
    // Gives the keyboard to the selected tab's page; false when it has none on screen yet.
    virtual bool focusPage() { return false; }
    // Fires after the tabs, the search choice or the bar's mode changed.
    virtual sigc::signal<void()>& changed() = 0;
};

}  // namespace morvane
