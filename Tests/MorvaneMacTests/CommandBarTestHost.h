#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarModel.h"

namespace morvane::test {

// A browser for the command bar's tests: tabs, selection and stored defaults are plain
// fields, and performed actions are recorded.
class CommandBarTestHost : public MacCommandBarHost {
public:
    std::vector<MacTab> tabs;
    std::optional<UUID> selected;
    MobileSearch engine = MobileSearch::google;
    std::optional<MacCommandBar::Mode> mode = MacCommandBar::Mode::newTab;
    std::map<std::string, std::string> defaults;
    std::vector<MacCommandBar::Action> performed;
    sigc::signal<void()> signal;

    std::vector<MacTab> allTabs() const override { return tabs; }
    std::optional<MacTab> selectedTab() const override {
        for (const auto& t : tabs) {
            if (selected && t.id == *selected) return t;
        }
        return std::nullopt;
    }
    MobileSearch search() const override { return engine; }
    std::optional<MacCommandBar::Mode> commandBar() const override { return mode; }
    void setCommandBar(std::optional<MacCommandBar::Mode> m) override { mode = m; }
    void perform(const MacCommandBar::Action& action, const Ask& ask) override {
        mode.reset();
        performed.push_back(action);
        if (action.kind == MacCommandBar::Action::Case::ask) ask(action.text);
    }
    std::optional<std::string> defaultsString(const std::string& key) const override {
        auto it = defaults.find(key);
        if (it == defaults.end()) return std::nullopt;
        return it->second;
    }
    bool searchSuggestionsOn() const override { return true; }
    sigc::signal<void()>& changed() override { return signal; }
};

inline bool initGtk() {
    static bool done = [] {
        gtk_init();
        Gtk::init_gtkmm_internals();
        return true;
    }();
    return done;
}

}  // namespace morvane::test
