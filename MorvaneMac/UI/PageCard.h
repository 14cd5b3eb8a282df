#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

class MacBrowser;
class MacWindowState;
class PageContainer;
class PadLinkFlashLabel;
class PadSiteInfoBadge;

// The card in the middle of the window: a toolbar strip over the selected tab's pages,
// clipped to rounded corners. It is an overlay, so the new tab page and the find bar can
// be laid over it.
class PageCard : public Gtk::Overlay {
public:
    PageCard(std::shared_ptr<MacBrowser> browser, MacWindowState& state, std::function<bool()> panelShown);
    ~PageCard() override;
    void update();
    // The task page's layer, over the toolbar and the pages while a task tab is selected.
    void setTaskLayer(Gtk::Widget& layer);
    // What stands over the page while the settings tab is selected.
    void setSettingsPage(std::function<Gtk::Widget*()> make);

private:
    // The copy-link confirmation stands in for the address while the browser holds one.
    void showLinkFlash();
    // "Address, " and the host without "www.", or "Address" alone.
    std::string addressLabel() const;
    // The site information badge follows the selected page's address and security class.
    void showSiteInfoBadge();
    // A refused copy swings the address sideways, three times in 0.4 s.
    void shake();

    std::shared_ptr<MacBrowser> browser_;
    MacWindowState& state_;
    std::function<bool()> panelShown_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    Gtk::Box toolbar_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Button showSidebar_;
    Gtk::Button address_;
    Gtk::Box addressRow_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Label addressText_;
    PadLinkFlashLabel* flashLabel_ = nullptr;
    std::optional<UUID> shownFlash_;
    bool shownDark_ = false;
    long seenShakes_ = 0;
    guint shakeTick_ = 0;
    gint64 shakeStart_ = 0;
    PadSiteInfoBadge* badge_ = nullptr;
    std::string badgeKey_;
    Gtk::Button ask_;
    PageContainer* pages_ = nullptr;
    std::function<Gtk::Widget*()> makeSettings_;
    Gtk::Widget* settings_ = nullptr;
    sigc::connection browserChanged_, stateChanged_, appearanceChanged_;
};

}  // namespace morvane
