#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/UI/Page/PageToolbar.h"

namespace morvane {

class MacBrowser;
class MacWindowState;
class PageContainer;
class PageDownloadBar;
class PageHoldBar;

// The card in the middle of the window: the page toolbar over the selected tab's pages,
// clipped to rounded corners. It is an overlay, so the new tab page and the find bar can
// be laid over it.
class PageCard : public Gtk::Overlay {
public:
    PageCard(std::shared_ptr<MacBrowser> browser, MacWindowState& state, std::function<bool()> panelShown);
    ~PageCard() override;
    void update();
    // The task page's layer, over the toolbar and the pages while a task tab is selected.
    void setTaskLayer(Gtk::Widget& layer);
    // Lays a layer over the pages only (under the toolbar strip and whatever lies over the card);
    // clicks pass through it unless it takes input.
    void addPageLayer(Gtk::Widget& layer, bool takesInput = false);
    // Lays a layer over the whole card, toolbar included, under the task and settings pages.
    void addCardLayer(Gtk::Widget& layer);

    // The file tab's page over the pages, and its bar in the toolbar in place of the address.
    void setFileTabLayer(Gtk::Widget& page, Gtk::Widget& bar, std::function<bool(const PageToolbar::FileBarLook&)> layout);

    PageToolbar& toolbar() { return *toolbar_; }
    // What stands over the page while the settings tab is selected.
    void setSettingsPage(std::function<Gtk::Widget*()> make);

private:
    std::shared_ptr<MacBrowser> browser_;
    MacWindowState& state_;
    std::function<bool()> panelShown_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    PageToolbar* toolbar_ = nullptr;
    PageDownloadBar* downloads_ = nullptr;
    PageHoldBar* holds_ = nullptr;
    PageContainer* pages_ = nullptr;
    Gtk::Overlay pageLayers_;
    std::function<Gtk::Widget*()> makeSettings_;
    Gtk::Widget* settings_ = nullptr;
    sigc::connection stateChanged_, browserChanged_;
};

}  // namespace morvane
