#pragma once
#include <sigc++/sigc++.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

class MacAgent;
class MacChatRun;

// The main window's layout state, shared by the window's views and the menu; not stored.
// Readers under observation tracking redraw on change; an equal assignment notifies no one.
class MacWindowState : public Observable {
public:
    bool showSidebar() const { return showSidebar_; }
    bool showAgent() const { return showAgent_; }
    double agentWidth() const { return agentWidth_; }
    void setShowSidebar(bool v) { assign(showSidebar_, v); }
    void setShowAgent(bool v) { assign(showAgent_, v); }
    void setAgentWidth(double v) { assign(agentWidth_, v); }
    // The library's ways into the agent panel: a chat, or a running task with its tab.
    void openChat(UUID chat, MacAgent& agent);
    void openRun(const MacChatRun& run, MacAgent& agent);
    // Fires after every change, for readers outside observation tracking.
    sigc::signal<void()>& changed() { return changed_; }

private:
    template <class T>
    void assign(Observed<T>& field, T value) {
        if (field.peek() == value) return;
        field = value;
        changed_.emit();
    }
    Observed<bool> showSidebar_{this, true};
    Observed<bool> showAgent_{this, false};
    Observed<double> agentWidth_{this, 400.0};
    sigc::signal<void()> changed_;
};

}  // namespace morvane
