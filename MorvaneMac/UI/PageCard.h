#pragma once
#include <functional>
#include <memory>

#include <gtkmm.h>

namespace morvane {

class MacBrowser;
class MacWindowState;
class PageContainer;

// The card in the middle of the window: a toolbar strip over the selected tab's pages,
// clipped to rounded corners. It is an overlay, so the new tab page and the find bar can
// be laid over it.
class PageCard : public Gtk::Overlay {
public:
    PageCard(std::shared_ptr<MacBrowser> browser, MacWindowState& state, std::function<bool()> panelShown);
    ~PageCard() override;
    void update();

private:
    std::shared_ptr<MacBrowser> browser_;
    MacWindowState& state_;
    std::function<bool()> panelShown_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    Gtk::Box toolbar_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Button showSidebar_;
    Gtk::Button address_;
    Gtk::Label addressText_;
    Gtk::Button ask_;
    PageContainer* pages_ = nullptr;
    sigc::connection browserChanged_, stateChanged_;
};

}  // namespace morvane
