#include "MorvaneMac/UI/PageCard.h"

#include "MorvaneCore/Mac/MacNewTab.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PageCard::PageCard(std::shared_ptr<MacBrowser> browser, MacWindowState& state, std::function<bool()> panelShown)
    : browser_(std::move(browser)), state_(state), panelShown_(std::move(panelShown)) {
    set_name("pad-page-card");
    add_css_class("pad-page-card");
    set_overflow(Gtk::Overflow::HIDDEN);

    // The toolbar strip: show the sidebar, the address, ask the agent.
    toolbar_.add_css_class("pad-page-toolbar");
    toolbar_.set_size_request(-1, 46);
    showSidebar_.set_child(*PadDraw::symbolImage("sidebar.left", 16));
    showSidebar_.add_css_class("pad-toolbar-button");
    showSidebar_.set_size_request(32, 32);
    showSidebar_.set_valign(Gtk::Align::CENTER);
    showSidebar_.set_tooltip_text("Show Sidebar");
    PadDraw::identify(showSidebar_, "pad-sidebar-show", "Show Sidebar");
    showSidebar_.signal_clicked().connect([this] { state_.setShowSidebar(true); });
    toolbar_.append(showSidebar_);
    addressText_.set_xalign(0);
    addressText_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    address_.set_child(addressText_);
    address_.add_css_class("pad-plain");
    address_.add_css_class("pad-hover-9");
    address_.set_hexpand(true);
    address_.set_size_request(-1, 32);
    address_.set_valign(Gtk::Align::CENTER);
    address_.set_tooltip_text("Edit the address (Ctrl+L)");
    PadDraw::identify(address_, "pad-url-pill", "Address");
    address_.signal_clicked().connect([this] {
        if (browser_->commandBar() != MacCommandBar::Mode::editCurrent) browser_->setCommandBar(MacCommandBar::Mode::editCurrent);
    });
    toolbar_.append(address_);
    auto* askLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    askLabel->append(*Gtk::make_managed<PadAgentOrb>(16));
    askLabel->append(*Gtk::make_managed<Gtk::Label>("Ask Morvane"));
    ask_.set_child(*askLabel);
    ask_.add_css_class("pad-toolbar-button");
    ask_.set_valign(Gtk::Align::CENTER);
    ask_.set_size_request(-1, 32);
    PadDraw::identify(ask_, "pad-ask-morvane", "Ask Morvane");
    ask_.signal_clicked().connect([this] { state_.setShowAgent(!state_.showAgent()); });
    toolbar_.append(ask_);
    column_.append(toolbar_);

    pages_ = Gtk::make_managed<PageContainer>(browser_);
    pages_->set_hexpand(true);
    pages_->set_vexpand(true);
    column_.append(*pages_);
    set_child(column_);

    browserChanged_ = browser_->changed().connect([this] { update(); });
    stateChanged_ = state_.changed().connect([this] { update(); });
    update();
}

PageCard::~PageCard() {
    browserChanged_.disconnect();
    stateChanged_.disconnect();
}

void PageCard::update() {
    showSidebar_.set_visible(!state_.showSidebar());
    ask_.set_visible(!panelShown_());
    auto tab = browser_->tabs().selectedTab();
    addressText_.set_text(tab && !tab->url.empty() ? tab->url : "Search or enter address");
}

}  // namespace morvane
