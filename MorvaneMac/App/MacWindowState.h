#pragma once
#include <sigc++/sigc++.h>

namespace morvane {

// The main window's layout state, shared by the window's views and the menu; not stored.
class MacWindowState {
public:
    bool showSidebar() const { return showSidebar_; }
    bool showAgent() const { return showAgent_; }
    double agentWidth() const { return agentWidth_; }
    void setShowSidebar(bool v) { assign(showSidebar_, v); }
    void setShowAgent(bool v) { assign(showAgent_, v); }
    void setAgentWidth(double v) { assign(agentWidth_, v); }
    sigc::signal<void()>& changed() { return changed_; }

private:
    template <class T>
    void assign(T& field, T value) {
        if (field == value) return;
        field = value;
        changed_.emit();
    }
    bool showSidebar_ = true;
    bool showAgent_ = false;
    double agentWidth_ = 400;
    sigc::signal<void()> changed_;
};

}  // namespace morvane
