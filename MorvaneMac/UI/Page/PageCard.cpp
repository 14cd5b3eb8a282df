/*
 * Stacks the toolbar, the download bar and the page area in a column and lays further layers over
 * them. The constructor wires the toolbar's actions to the browser and window state; after that, a
 * change in either runs update, which refreshes the toolbar and both bars and adds or removes the
 * settings page. Layers go either on the inner overlay, which covers the pages alone, or on the
 * card itself, which covers the toolbar too.
 */
#include "MorvaneMac/UI/Page/PageCard.h"

#include "MorvaneCore/Tabs/MacNewTab.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "MorvaneMac/UI/Page/PageDownloadBar.h"
#include "MorvaneMac/UI/Page/PageHoldBar.h"
#include "MorvaneMac/UI/Page/PageHoldLayer.h"
#include "MorvaneMac/UI/Page/PageToolbar.h"

namespace morvane {

// The card keeps a plain reference to the state, which must outlive it. panelShown is called on
// each update without a check, so it must not be empty.
PageCard::PageCard(std::shared_ptr<MacBrowser> browser, MacWindowState& state, std::function<bool()> panelShown)
    : browser_(std::move(browser)), state_(state), panelShown_(std::move(panelShown)) {
    set_name("pad-page-card");
    add_css_class("pad-page-card");
    set_overflow(Gtk::Overflow::HIDDEN);

    PageToolbarActions actions;
    actions.showSidebar = [this] { state_.revealSidebar(); };
    actions.editAddress = [this] {
        // The mode is set only when it differs, so asking again while the address is being edited
        // does nothing.
        if (browser_->commandBar() != MacCommandBar::Mode::editCurrent) browser_->setCommandBar(MacCommandBar::Mode::editCurrent);
    };
    actions.toggleAgent = [this] { state_.setShowAgent(!state_.showAgent()); };
    actions.openAgent = [this] { state_.setShowAgent(true); };
    toolbar_ = Gtk::make_managed<PageToolbar>(browser_, std::move(actions));
    column_.append(*toolbar_);
    // The view is looked up on each call because the selected tab and its page change. Without a
    // tab, or with a tab that has no page yet, the answer is null.
    downloads_ = Gtk::make_managed<PageDownloadBar>([this]() -> WebKitWebView* {
        auto tab = browser_->selectedTab();
        auto page = tab ? browser_->pages().find(tab->id) : browser_->pages().end();
        return page != browser_->pages().end() && page->second ? page->second->webView() : nullptr;
    });
    column_.append(*downloads_);
    holds_ = Gtk::make_managed<PageHoldBar>([this]() -> WebKitWebView* {
        auto tab = browser_->selectedTab();
        auto page = tab ? browser_->pages().find(tab->id) : browser_->pages().end();
        return page != browser_->pages().end() && page->second ? page->second->webView() : nullptr;
    });

    pages_ = Gtk::make_managed<PageContainer>(browser_);
    pages_->set_hexpand(true);
    pages_->set_vexpand(true);
    pageLayers_.set_child(*pages_);
    pageLayers_.set_hexpand(true);
    pageLayers_.set_vexpand(true);
    // The hold bar is not appended to the column like the download bar; it is handed to this layer
    // together with the pages.
    auto* held = Gtk::make_managed<PageHoldLayer>(pageLayers_, *holds_);
    held->set_vexpand(true);
    column_.append(*held);
    set_child(column_);

    // Whether the agent panel shows may follow the browser as well as the window state.
    stateChanged_ = state_.changed().connect([this] { update(); });
    browserChanged_ = browser_->changed().connect([this] { update(); });
    update();
}

// The browser and the state can outlive the card, and their handlers capture this, so both are cut
// here.
PageCard::~PageCard() {
    stateChanged_.disconnect();
    browserChanged_.disconnect();
}

void PageCard::setTaskLayer(Gtk::Widget& layer) {
    layer.set_hexpand(true);
    layer.set_vexpand(true);
    add_overlay(layer);
}

void PageCard::addPageLayer(Gtk::Widget& layer, bool takesInput) {
    layer.set_can_target(takesInput);
    pageLayers_.add_overlay(layer);
    // The layer is left out of measuring, so a large one cannot make the card grow.
    pageLayers_.set_measure_overlay(layer, false);
}

void PageCard::addCardLayer(Gtk::Widget& layer) {
    add_overlay(layer);
    set_measure_overlay(layer, false);
}

// The two widgets go to different places: the page joins the inner overlay, leaving the toolbar
// uncovered, and the bar goes to the toolbar along with its layout function.
void PageCard::setFileTabLayer(Gtk::Widget& page, Gtk::Widget& bar, std::function<bool(const PageToolbar::FileBarLook&)> layout) {
    page.set_hexpand(true);
    page.set_vexpand(true);
    pageLayers_.add_overlay(page);
    toolbar_->setFileBar(bar, std::move(layout));
}

// Updating at once shows the page if the settings tab is already selected. A page already up stays
// until the tab is left; the new maker serves the next time.
void PageCard::setSettingsPage(std::function<Gtk::Widget*()> make) {
    makeSettings_ = std::move(make);
    update();
}

void PageCard::update() {
    // A task page lies over the card; the pages stay below it, mapped, for the rail's stills.
    toolbar_->set_visible(!browser_->selectedTask());
    toolbar_->setInputs(!state_.sidebarInRow(), panelShown_());
    downloads_->update();
    holds_->update();
    // The maker is still empty when the constructor first updates, hence the test.
    bool settings = makeSettings_ && browser_->tabs().settingsSelected();
    if (settings && !settings_) {
        // Made only when first needed and made anew each time the tab is selected again, so
        // nothing in the widget carries over.
        settings_ = makeSettings_();
        add_overlay(*settings_);
    } else if (!settings && settings_) {
        remove_overlay(*settings_);
        // Cleared because the overlay has let go of the widget, and so that the next selection
        // makes another.
        settings_ = nullptr;
    }
}

}  // namespace morvane
