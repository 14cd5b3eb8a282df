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
    // The sidebar asked for; a narrow window keeps it out of the row without changing this.
    bool showSidebar() const { return showSidebar_; }
    // The root view's width leaves no room for the sidebar beside the shown panel.
    bool sidebarNarrow() const { return sidebarNarrow_; }
    // The sidebar shows over the page, while it is out of the row.
    bool sidebarOver() const { return sidebarOver_; }
    // The sidebar takes its place in the row; the views' Show Sidebar buttons show when it does not.
    bool sidebarInRow() const { return showSidebar() && !sidebarNarrow(); }
    bool showAgent() const { return showAgent_; }
    double agentWidth() const { return agentWidth_; }
    void setShowSidebar(bool v) { assign(showSidebar_, v); }
    // Set by the root view; leaving the narrow width drops the sidebar shown over the page.
    void setSidebarNarrow(bool v);
    // The Show Sidebar buttons: into the row, or over the page while the window is narrow.
    void revealSidebar();
    // The menu's Toggle Sidebar and the sidebar's own button: the row's sidebar, or the one over the page.
    void toggleSidebar();
    void dismissSidebar() { assign(sidebarOver_, false); }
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
    Observed<bool> sidebarNarrow_{this, false};
    Observed<bool> sidebarOver_{this, false};
    Observed<bool> showAgent_{this, false};
    Observed<double> agentWidth_{this, 400.0};
    sigc::signal<void()> changed_;
};

}  // namespace morvane
