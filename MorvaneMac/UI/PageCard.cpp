/*
 * Builds the toolbar strip and the page container once, then keeps them in step with the browser,
 * the window state and the appearance. Changes in all three lead to the same update(), which reads
 * the current state afresh instead of being told what changed. The link flash, the badge and the
 * shake each remember what they last showed, so a repeated update rebuilds nothing that is still
 * right. Clicks on the buttons only write to the browser or the window state.
 */
#include "MorvaneMac/UI/PageCard.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Mac/MacNewTab.h"
#include "MorvaneCore/Mobile/MobileCopyLink.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "MorvaneMac/UI/CopyLink/PadLinkFlashLabel.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteInfoBadge.h"
#include "MorvaneCore/Mobile/MobilePageSecurity.h"

namespace morvane {

namespace {
// It is also the address's resting margin on both sides, so an offset must stay within -6 to 6 or
// one margin would go negative.
constexpr double shakeRoom = 6;  // the shake's amplitude
constexpr double shakeSeconds = 0.4;
}  // namespace

// The state is held by reference and must outlive the card. The browser parameter is empty after
// the move, so the body has to use browser_.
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
    addressText_.add_css_class("pad-address-text");
    addressText_.set_xalign(0);
    addressText_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    addressText_.set_hexpand(true);
    addressRow_.append(addressText_);
    addressRow_.set_margin_start(8);
    addressRow_.set_margin_end(8);
    address_.set_child(addressRow_);
    // The shake moves the pill inside these margins, so its width never changes.
    address_.set_margin_start(int(shakeRoom));
    address_.set_margin_end(int(shakeRoom));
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

    // The column owns the container once it is appended; pages_ only points to it.
    pages_ = Gtk::make_managed<PageContainer>(browser_);
    pages_->set_hexpand(true);
    pages_->set_vexpand(true);
    column_.append(*pages_);
    set_child(column_);

    // Read before the first update(), so shakes counted before this card existed are not replayed.
    // With 3 already counted, seenShakes_ starts at 3 and update() finds no difference.
    seenShakes_ = browser_->linkShakes();
    browserChanged_ = browser_->changed().connect([this] { update(); });
    stateChanged_ = state_.changed().connect([this] { update(); });
    appearanceChanged_ = PadAppearance::shared().changed().connect([this] { update(); });
    update();
}

PageCard::~PageCard() {
    // The slots are lambdas holding a bare `this`, which sigc++ does not track, so they are cut
    // here before the members go.
    browserChanged_.disconnect();
    stateChanged_.disconnect();
    appearanceChanged_.disconnect();
    // shakeTick_ is non-zero only while a shake runs, and gobj() is null once the underlying
    // widget is gone.
    if (shakeTick_ && gobj()) remove_tick_callback(shakeTick_);
}

void PageCard::setTaskLayer(Gtk::Widget& layer) {
    layer.set_hexpand(true);
    layer.set_vexpand(true);
    add_overlay(layer);
}

// Updates at once because the settings tab may already be selected. The maker runs each time that
// tab becomes selected, as the page is dropped on leaving it, and it must not return null.
void PageCard::setSettingsPage(std::function<Gtk::Widget*()> make) {
    makeSettings_ = std::move(make);
    update();
}

void PageCard::update() {
    // A task page lies over the card; the pages stay below it, mapped, for the rail's stills.
    toolbar_.set_visible(!browser_->selectedTask());
    // makeSettings_ is empty until setSettingsPage() is called; until then the settings tab puts
    // nothing over the page.
    bool settings = makeSettings_ && browser_->tabs().settingsSelected();
    if (settings && !settings_) {
        settings_ = makeSettings_();
        add_overlay(*settings_);
    } else if (!settings && settings_) {
        remove_overlay(*settings_);
        settings_ = nullptr;
    }
    showSidebar_.set_visible(!state_.showSidebar());
    ask_.set_visible(!panelShown_());
    auto tab = browser_->tabs().selectedTab();
    bool placeholder = !tab || tab->url.empty() || tab->url == "about:blank";
    addressText_.set_text(placeholder ? "Search or enter address" : tab->url);
    if (placeholder) addressText_.add_css_class("placeholder");
    else addressText_.remove_css_class("placeholder");
    // During a flash the label belongs to showLinkFlash(). Writing the host here would overwrite
    // it, and the early return there would not put it back.
    if (!browser_->linkFlash()) PadDraw::label(address_, addressLabel());
    showLinkFlash();
    showSiteInfoBadge();
    // Only a difference counts, not its size: a jump from 3 to 5 between two updates gives one
    // shake.
    if (browser_->linkShakes() != seenShakes_) {
        seenShakes_ = browser_->linkShakes();
        shake();
    }
}

void PageCard::showSiteInfoBadge() {
    auto tab = browser_->tabs().selectedTab();
    std::string url = tab ? tab->url : "";
    auto parsed = URL::parse(url);
    bool hasHost = parsed && parsed->host();
    // No certificate exceptions are granted here, so no host is ever past a warning.
    auto security = pageSecurityOf(url, [](std::string_view) { return false; });
    bool dark = PadAppearance::shared().dark();
    bool shown = hasHost && security != MobilePageSecurity::none && !browser_->linkFlash();
    // The key holds everything the badge is built from, so an equal key means the badge can stay.
    // A switch from dark to light turns the last field from "true" to "false" and forces a new
    // one; an empty key stands for no badge.
    std::string key = shown ? fmt::format("{}|{}|{}|{}", tab->id.string(), url, int(security), dark) : "";
    if (key == badgeKey_) return;
    badgeKey_ = key;
    if (badge_) {
        toolbar_.remove(*badge_);
        badge_ = nullptr;
    }
    if (!shown) return;
    auto ink = MorvaneStyle::ink(1).resolve(dark);
    badge_ = Gtk::make_managed<PadSiteInfoBadge>(*browser_, browser_->page(tab->id), url, security, ink, dark);
    // Placed after the sidebar button, it stands before the address even while that button is
    // hidden.
    toolbar_.insert_child_after(*badge_, showSidebar_);
}

std::string PageCard::addressLabel() const {
    auto tab = browser_->tabs().selectedTab();
    auto url = tab ? URL::parse(tab->url) : std::nullopt;
    auto host = url ? url->host() : std::nullopt;
    return host ? "Address, " + std::string(withoutLeadingWWW(*host)) : "Address";
}

void PageCard::showLinkFlash() {
    const auto& flash = browser_->linkFlash();
    bool dark = PadAppearance::shared().dark();
    // The same flash in the same appearance is already up. The next test covers the common case of
    // no flash now and none before.
    if (flash && shownFlash_ == flash->id && shownDark_ == dark) return;
    if (!flash && !shownFlash_) return;
    if (flashLabel_) {
        addressRow_.remove(*flashLabel_);
        flashLabel_ = nullptr;
    }
    // Both classes go, since the flash being replaced may have been of either kind.
    address_.remove_css_class("pad-flash-copied");
    address_.remove_css_class("pad-flash-nothing");
    shownFlash_ = flash ? std::optional(flash->id) : std::nullopt;
    shownDark_ = dark;
    // The address text is hidden, not changed, so update() can go on writing to it and it is
    // current when the flash ends.
    addressText_.set_visible(!flash);
    if (!flash) {
        PadDraw::label(address_, addressLabel());
        return;
    }
    auto ink = PadDraw::rgba(MorvaneStyle::ink(1).resolve(dark));
    // A width of 0 means the card has not been laid out yet and counts as wide: 0 and 760 are not
    // compact, 759 is.
    bool compact = get_width() > 0 && get_width() < 760;
    flashLabel_ = Gtk::make_managed<PadLinkFlashLabel>(*flash, Gdk::RGBA(&ink), dark, !compact);
    flashLabel_->set_hexpand(true);
    addressRow_.append(*flashLabel_);
    address_.add_css_class(flash->copied ? "pad-flash-copied" : "pad-flash-nothing");
    PadDraw::label(address_, std::string(flash->copied ? MobileCopyLink::copiedTitle : MobileCopyLink::nothingTitle));
}

void PageCard::shake() {
    // Zero makes the next frame the new start, so a shake asked for during another begins again on
    // the callback already running.
    shakeStart_ = 0;
    if (shakeTick_) return;
    shakeTick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        gint64 now = clock->get_frame_time();
        if (!shakeStart_) shakeStart_ = now;
        // Frame time is in microseconds: 100000 after the start is 0.1 s, and t is 0.25.
        double t = double(now - shakeStart_) / 1e6 / shakeSeconds;
        // With animations off the first frame already ends the shake, with both margins back at 6.
        bool done = t >= 1 || !PadAppearance::shared().animations();
        int offset = done ? 0 : int(std::lround(PadShake::offset(std::min(t, 1.0))));
        // The two margins add up to 12 at any offset: an offset of 4 gives 10 and 2.
        address_.set_margin_start(int(shakeRoom) + offset);
        address_.set_margin_end(int(shakeRoom) - offset);
        if (!done) return true;
        // Returning false removes the callback, so the id is cleared too. Otherwise the next
        // shake() would return early and the destructor would remove a callback that is gone.
        shakeTick_ = 0;
        return false;
    });
}

}  // namespace morvane
