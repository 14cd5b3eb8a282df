/*
 * Presents the window's MacBrowser through the command bar's host interface, mostly by forwarding
 * calls, and answers settings from a launch switch function and an optional defaults store. The
 * browser is held by shared ownership, but the defaults store is a plain pointer that has to
 * outlive this object.
 */
#include "MorvaneMac/UI/CommandBar/MacBrowserCommandBarHost.h"

#include <gtkmm/widget.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Search/MacSearchSuggestionsSetting.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

MacBrowserCommandBarHost::MacBrowserCommandBarHost(std::shared_ptr<MacBrowser> browser,
                                                   std::function<std::optional<std::string>(const std::string&)> launchSwitch,
                                                   UserDefaults* defaults)
    : browser_(std::move(browser)), launchSwitch_(std::move(launchSwitch)), defaults_(defaults) {}

std::vector<MacTab> MacBrowserCommandBarHost::allTabs() const { return browser_->tabs().all(); }

std::optional<MacTab> MacBrowserCommandBarHost::selectedTab() const { return browser_->selectedTab(); }

MobileSearch MacBrowserCommandBarHost::search() const { return browser_->search(); }

std::optional<MacCommandBar::Mode> MacBrowserCommandBarHost::commandBar() const { return browser_->commandBar(); }

void MacBrowserCommandBarHost::setCommandBar(std::optional<MacCommandBar::Mode> mode) { browser_->setCommandBar(mode); }

void MacBrowserCommandBarHost::perform(const MacCommandBar::Action& action, const Ask& ask) {
    // Held across the call: performing may end the bar that asked.
    auto browser = browser_;
    browser->perform(action, ask);
}

// The launch switch wins over the stored default. Even an empty string from it counts as a value;
// only nullopt falls through to the store, and with no store the answer is nullopt.
std::optional<std::string> MacBrowserCommandBarHost::defaultsString(const std::string& key) const {
    if (launchSwitch_) {
        if (auto value = launchSwitch_(key)) return value;
    }
    if (defaults_) return defaults_->string(key);
    return std::nullopt;
}

bool MacBrowserCommandBarHost::searchSuggestionsOn() const {
    return defaults_ ? MacSearchSuggestionsSetting::load(*defaults_) : true;
}

// This is the browser's own signal, so a connection made here can outlast the adapter, and
// listeners must disconnect themselves.
sigc::signal<void()>& MacBrowserCommandBarHost::changed() { return browser_->changed(); }

bool MacBrowserCommandBarHost::focusPage() { return browser_->focusSelectedPage(); }

}  // namespace morvane
