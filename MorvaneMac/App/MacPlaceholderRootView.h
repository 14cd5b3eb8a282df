#pragma once
#include <memory>

#include <gtkmm.h>

namespace morvane {

class MacBrowser;
class MacWindowState;

// A plain stand-in for the window's root view: the tab list on the left, the selected
// tab's page on the right. Enough to see and use the browser model.
class MacPlaceholderRootView : public Gtk::Box {
public:
    MacPlaceholderRootView(std::shared_ptr<MacBrowser> browser, MacWindowState& state);

private:
    void refresh();

    std::shared_ptr<MacBrowser> browser_;
    MacWindowState& state_;
    Gtk::ScrolledWindow sidebarScroll_;
    Gtk::ListBox sidebar_;
    Gtk::Box pageArea_{Gtk::Orientation::VERTICAL};
    Gtk::Label ownPage_;
    std::shared_ptr<class MacPage> shownPage_;
    bool refreshing_ = false;
};

}  // namespace morvane
