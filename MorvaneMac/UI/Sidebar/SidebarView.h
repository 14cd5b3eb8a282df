#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Spaces/PadTheme.h"

namespace morvane {

class MacBrowser;

// The column of tabs at the window's leading edge: the hide button, the favourites grid,
// the space header, the Today divider, the New Tab row and the Today rows, and the dock.
// Rebuilds its list when the browser model changes.
class SidebarView : public Gtk::Box {
public:
    SidebarView(std::shared_ptr<MacBrowser> browser, PadTheme theme, std::function<void()> toggleSidebar, std::function<void()> newTab);
    ~SidebarView() override;

    // The space menu's last line, under its greyed-out items.
    static constexpr const char* spaceMenuNote = "Morvane has one space for now, so these aren\u2019t available yet.";

    void setTheme(PadTheme theme);
    // The tasks section, kept across rebuilds between the space header and the Today divider.
    void setTasksSection(std::unique_ptr<Gtk::Widget> section);
    // What each chat's run is doing, for the agent lines; "Thinking" until it is given.
    void setStatusOf(std::function<std::string(UUID chat)> status);
    // Called after a tab or favourite is chosen in the sidebar, the selected one included.
    void setChosen(std::function<void()> chosen) { chosen_ = std::move(chosen); }
    // Rebuilds at once (tests); otherwise changes are applied on the next main-loop turn.
    void rebuild();

private:
    void schedule();
    void rebuildUnlessHeld();
    Gtk::Widget* favoritesBlock();
    Gtk::Widget* spaceHeader();
    Gtk::Widget* todayDivider(bool clearable);
    Gtk::Widget* newTabRow();
    Gtk::Widget* spaceDock();
    std::string signature() const;
    std::string status(UUID chat) const;
    std::function<std::string(UUID chat)> statusOf_;
    ObservationToken statuses_;

    std::shared_ptr<MacBrowser> browser_;
    PadTheme theme_;
    std::function<void()> toggleSidebar_;
    std::function<void()> newTab_;
    std::function<void()> chosen_;
    Gtk::Button toggle_;
    Gtk::ScrolledWindow scroll_;
    Gtk::Box* list_ = nullptr;
    std::string shown_;
    sigc::connection changed_;
    sigc::connection idle_;
    guint tick_ = 0;
    bool held_ = false;      // the primary button is down on the sidebar
    bool heldBack_ = false;  // a change came meanwhile
    std::unique_ptr<Gtk::Widget> tasks_;
};

}  // namespace morvane
