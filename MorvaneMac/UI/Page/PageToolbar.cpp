/*
 * Builds the strip with the navigation buttons, the address pill, sharing and the agent button,
 * and redraws it from the browser's state. Nearly all that shows is decided in update(), which
 * gathers the selected tab and its page into one Look, stores it in look_, and then sets the
 * widgets, the style sheet, the address, the link flash and the site badge from it. Browser and
 * appearance changes, new inputs, a file bar and a crossed width limit all lead there. The style
 * sheet, the flash and the badge remember what they last drew and are left alone while that still
 * holds. Clicks go to the selected tab's page or to the callbacks in actions_.
 */
#include "MorvaneMac/UI/Page/PageToolbar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glib.h>

#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Page/MobileCopyLink.h"
#include "MorvaneCore/Page/MobileStatusBand.h"
#include "MorvaneCore/Style/HexColor.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/CopyLink/PadLinkFlashLabel.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Page/PadAskMorvaneButton.h"
#include "MorvaneMac/UI/SiteInfo/PadSecurityBadge.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteInfoBadge.h"

namespace morvane {

namespace {
// Also the pill's side margin at rest: shake() adds its offset on one side and takes it from the
// other, so an offset beyond 6 either way would make a margin negative.
constexpr double shakeRoom = 6;  // the shake's amplitude
constexpr double shakeSeconds = 0.4;
// Both limits are exclusive: a toolbar 760 wide is not compact, one 759 wide is. Tight lies below
// compact, so a tight toolbar is compact too.
constexpr int compactWidth = 760;
constexpr int tightWidth = 520;

// `dark` speaks of the ground the ink lies on, which for a tinted toolbar may differ from the
// system's scheme.
StyleColor inkOf(bool dark) { return dark ? StyleColor::white() : StyleColor::hex(0x2A1E33); }

// Drops the alpha. Channels are clamped before scaling, so a value out of range still gives two
// digits: 0.5 becomes 127.5, rounds to 128 and is written 80, while 1.2 is written FF.
std::string hexText(const StyleColor& c) {
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(c.r), channel(c.g), channel(c.b));
}

// Opacity is written apart from the colour, since hexText() drops it: 0.92 gives alpha 92%, and
// the floor of 1 keeps a nearly clear colour from being written as 0%. The text is escaped, or an
// ampersand or angle bracket in it would break the label's markup.
std::string markupRun(const std::string& text, const StyleColor& colour) {
    char* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string run = fmt::format("<span foreground=\"{}\" alpha=\"{}%\">{}</span>", hexText(colour),
                                  std::max(1, int(std::lround(colour.a * 100))), escaped);
    // The escaped copy is GLib's to free, and only after the format above has copied it into the
    // run.
    g_free(escaped);
    return run;
}

// Only goes up, so no two toolbars share a class name and each one's style rules match only
// itself.
int instanceCount = 0;
}  // namespace

// Takes # with six digits, or with eight where the last two are the opacity; other lengths give
// nothing. The result is always opaque and in capitals: #1a2b3cff gives #1A2B3C, while #1a2b3c40
// is too clear to tint and gives nothing.
std::optional<std::string> PadPageTint::hexOf(const std::optional<std::string>& color) {
    if (!color || color->size() < 7 || (*color)[0] != '#') return std::nullopt;
    auto rgb = HexColor::components(std::string_view(*color).substr(0, 7));
    if (!rgb) return std::nullopt;
    if (color->size() == 9) {
        // Two hex digits cannot tell an opacity of exactly 0.5 (written 80) from one just above it.
        auto alpha = HexColor::components("#" + color->substr(7, 2) + "0000");
        // The two opacity digits were parsed as the red of a made-up colour, so r times 255 is
        // their value: 80 gives 128 and is refused, 81 gives 129 and is taken.
        if (!alpha || alpha->r * 255 <= 128.5) return std::nullopt;
    } else if (color->size() != 7) {
        return std::nullopt;
    }
    return hexText({rgb->r, rgb->g, rgb->b, 1});
}

// Nothing comes back without a page, without a usable theme colour or without a fill for it;
// update() then falls back to the system's light or dark look.
std::optional<PadPageTint> PadPageTint::of(const MacPage* page, bool) {
    if (!page) return std::nullopt;
    // The engine gives no colour under the page, so only the theme colour tints.
    auto theme = hexOf(page->themeColor());
    auto fill = MobileStatusBand::fill(theme, std::nullopt, false);
    if (!fill) return std::nullopt;
    return PadPageTint{*fill};
}

std::string PageToolbar::addressLabel(const std::optional<std::string>& host) {
    return host ? "Address, " + *host : "Address";
}

void PadLeftoverLabel::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                     int& naturalBaseline) const {
    // The base measures first, so the height and baselines stay those of the text; only the two
    // widths are then put to zero, and the label's width comes from its expanding in the row.
    Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::HORIZONTAL) minimum = natural = 0;
}

void PadLeftoverLabel::size_allocate_vfunc(int width, int height, int baseline) {
    Gtk::Label::size_allocate_vfunc(width, height, baseline);
    int ellipsis = 0, lineHeight = 0;
    create_pango_layout("\u2026")->get_pixel_size(ellipsis, lineHeight);
    // Narrower than a lone ellipsis, the label could draw only a cut-off mark, so it is made clear
    // instead. With an ellipsis 12 wide, a width of 11 hides the text and 12 shows it. An empty
    // label counts as shown.
    const bool shown = get_text().empty() || width >= ellipsis;
    // Only the drawing changes: the room stays the row's.
    set_opacity(shown ? 1 : 0);
    // The callback runs only when the answer flips, not at each allocation. It runs in the middle
    // of placing, so it should change drawing only, never sizes or visibility.
    if (shown == shown_) return;
    shown_ = shown;
    if (shownChanged) shownChanged(shown);
}

// Children are appended in the order they stand, left to right. The first update() comes last
// because it touches every one of them, the agent button included.
PageToolbar::PageToolbar(std::shared_ptr<MacBrowser> browser, PageToolbarActions actions)
    : browser_(std::move(browser)), actions_(std::move(actions)) {
    set_name("pad-page-toolbar");
    instanceClass_ = fmt::format("pad-toolbar-{}", ++instanceCount);
    add_css_class(instanceClass_);
    // The provider serves the whole display, not this widget, which is why each rule in restyle()
    // starts with the instance class and why the destructor must take the provider away. The
    // raised priority lets it win over sheets added at the plain application priority.
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
    set_size_request(-1, 46);

    row_.set_margin_start(7);
    row_.set_margin_end(7);
    row_.set_valign(Gtk::Align::CENTER);
    row_.set_size_request(0, 46);
    sidebarSpacer_.set_size_request(49, -1);
    row_.append(sidebarSpacer_);
    glyph(showSidebar_, "sidebar.left", "Show Sidebar", 60);
    PadDraw::identify(showSidebar_, "pad-sidebar-show", "Show Sidebar");
    showSidebar_.signal_clicked().connect([this] { actions_.showSidebar(); });
    row_.append(showSidebar_);

    // The tab is looked up at the click rather than captured, so the button follows the selection;
    // a tab that has no page is left alone.
    glyph(back_, "chevron.left", "Back", 70).signal_clicked().connect([this] {
        if (auto tab = browser_->selectedTab(); tab && browser_->pages().contains(tab->id)) browser_->pages().at(tab->id)->goBack();
    });
    glyph(forward_, "chevron.right", "Forward", 70).signal_clicked().connect([this] {
        if (auto tab = browser_->selectedTab(); tab && browser_->pages().contains(tab->id))
            browser_->pages().at(tab->id)->goForward();
    });
    glyph(reload_, "arrow.clockwise", "Reload", 70).signal_clicked().connect([this] {
        auto tab = browser_->selectedTab();
        if (!tab || !browser_->pages().contains(tab->id)) return;
        // Decided again at the click: the page may have stopped loading since the last redraw.
        auto page = browser_->pages().at(tab->id);
        if (page->isLoading()) page->stopLoading();
        else page->reload();
    });
    // The image glyph() has just put in the button, kept so that update() can swap its symbol in
    // place.
    reloadImage_ = dynamic_cast<Gtk::Image*>(reload_.get_child());
    navigation_.append(back_);
    navigation_.append(forward_);
    navigation_.append(reload_);
    row_.append(navigation_);

    // A host too long for the pill keeps its end, the site it belongs to.
    hostText_.set_ellipsize(Pango::EllipsizeMode::START);
    hostText_.set_single_line_mode(true);
    hostText_.add_css_class("pad-toolbar-host");
    hostText_.set_name("pad-url-host");
    titleText_.set_ellipsize(Pango::EllipsizeMode::END);
    // Asking for no room of its own, the title takes only what the host leaves.
    titleText_.set_overflow(Gtk::Overflow::HIDDEN);
    titleText_.set_single_line_mode(true);
    titleText_.add_css_class("pad-toolbar-title");
    titleText_.set_name("pad-url-title");
    // The rule parts the host from a title; with no title to show it would end the pill.
    titleText_.shownChanged = [this](bool shown) { rule_.set_opacity(shown ? 1 : 0); };
    plainText_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    plainText_.set_single_line_mode(true);
    plainText_.add_css_class("pad-toolbar-title");
    rule_.set_size_request(1, 15);
    rule_.set_valign(Gtk::Align::CENTER);
    rule_.add_css_class("pad-toolbar-rule");
    for (Gtk::Label* label : {&hostText_, static_cast<Gtk::Label*>(&titleText_), &plainText_}) label->set_xalign(0);
    // The host keeps its room; the title gives way first, and takes what is left.
    titleText_.set_hexpand(true);
    plainText_.set_hexpand(true);
    addressRow_.append(hostText_);
    addressRow_.append(rule_);
    addressRow_.append(titleText_);
    addressRow_.append(plainText_);
    addressRow_.set_margin_start(8);
    addressRow_.set_margin_end(8);
    address_.set_child(addressRow_);
    // The shake moves the pill inside these margins, so its width never changes.
    address_.set_margin_start(int(shakeRoom));
    address_.set_margin_end(int(shakeRoom));
    address_.add_css_class("pad-plain");
    address_.add_css_class("pad-toolbar-pill");
    address_.set_hexpand(true);
    address_.set_size_request(-1, 32);
    address_.set_valign(Gtk::Align::CENTER);
    address_.set_tooltip_text("Edit the address (Ctrl+L)");
    PadDraw::identify(address_, "pad-url-pill", "Address");
    address_.signal_clicked().connect([this] { actions_.editAddress(); });
    addressGroup_.set_hexpand(true);
    addressGroup_.append(address_);
    row_.append(addressGroup_);

    glyph(share_, "square.and.arrow.up", "Share", 60).signal_clicked().connect([this] { share(); });
    row_.append(share_);

    // Starts with light-scheme ink only for the moment: the update() ending this constructor
    // restyles it for the real colours.
    ask_ = Gtk::make_managed<PadAskMorvaneButton>(inkOf(false), false, false, false, [this] { actions_.toggleAgent(); });
    row_.append(*ask_);
    set_child(row_);

    edge_.set_size_request(-1, 1);
    edge_.set_valign(Gtk::Align::END);
    edge_.add_css_class("pad-toolbar-edge");
    edge_.set_can_target(false);
    add_overlay(edge_);
    progress_.set_valign(Gtk::Align::END);
    progress_.add_css_class("pad-toolbar-progress");
    progress_.set_can_target(false);
    add_overlay(progress_);
    // Lies over the whole toolbar only to learn its width; as a target it would take the clicks
    // meant for the buttons beneath.
    sizeWatch_.set_can_target(false);
    sizeWatch_.signal_resize().connect([this](int width, int) {
        // Compared with the look last drawn, so a resize within one band costs nothing: 800 to 770
        // queues no redraw, 770 to 750 does. One waiting idle is enough, as update() reads the
        // width afresh.
        bool compact = width < compactWidth, tight = width < tightWidth;
        // Redrawn after this allocation: children must not change while they are being placed.
        if ((compact != look_.compact || tight != look_.tight) && !relayout_.connected())
            relayout_ = Glib::signal_idle().connect([this] {
                update();
                return false;
            });
    });
    add_overlay(sizeWatch_);

    // Taken before the first update(), so shakes counted before this toolbar existed are not
    // played on it.
    seenShakes_ = browser_->linkShakes();
    browserChanged_ = browser_->changed().connect([this] { update(); });
    appearanceChanged_ = PadAppearance::shared().changed().connect([this] { update(); });
    update();
}

// The handlers and the idle redraw hold `this`, so they are cut first; a redraw still waiting
// would otherwise run on a toolbar that is gone.
PageToolbar::~PageToolbar() {
    browserChanged_.disconnect();
    appearanceChanged_.disconnect();
    relayout_.disconnect();
    Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), style_);
    // The tick callback belongs to the GTK widget, so it is removed only while that widget is
    // there.
    if (shakeTick_ && gobj()) remove_tick_callback(shakeTick_);
}

// Gives the button back so the caller can connect its click in the same statement. `opacity` must
// be 60 or 70: restyle() writes colour rules for those two classes only.
Gtk::Button& PageToolbar::glyph(Gtk::Button& button, const char* symbol, const char* tip, int opacity) {
    auto* image = PadDraw::symbolImage(symbol, 16);
    button.set_child(*image);
    button.add_css_class("pad-plain");
    button.add_css_class(fmt::format("pad-toolbar-glyph-{}", opacity));
    button.set_size_request(32, 32);
    button.set_valign(Gtk::Align::CENTER);
    button.set_tooltip_text(tip);
    PadDraw::label(button, tip);
    return button;
}

void PageToolbar::setInputs(bool sidebarHidden, bool agentVisible) {
    if (sidebarHidden_ == sidebarHidden && agentVisible_ == agentVisible) return;
    sidebarHidden_ = sidebarHidden;
    agentVisible_ = agentVisible;
    update();
}

// The bar is put right after the address group, whose place it takes on a file tab. It is kept by
// pointer and used at every update(), so it must live as long as the toolbar does. The layout is
// stored before update(), which calls it.
void PageToolbar::setFileBar(Gtk::Widget& bar, std::function<bool(const FileBarLook&)> layout) {
    fileBar_ = &bar;
    fileBarLayout_ = std::move(layout);
    row_.insert_child_after(bar, addressGroup_);
    update();
}

void PageToolbar::update() {
    auto tab = browser_->selectedTab();
    std::shared_ptr<MacPage> page = tab ? browser_->page(tab->id) : nullptr;
    Look look;
    // What the live page reports wins; the tab's own record fills in while there is no page or the
    // page has no address yet. The title is chosen the same way, on its own.
    if (page && !page->url().empty()) look.url = page->url();
    else if (tab) look.url = tab->url;
    if (page && !page->title().empty()) look.title = page->title();
    else if (tab) look.title = tab->title;
    // The host stays unset when the address does not parse or names none; showAddress() then uses
    // the plain label and no site badge is shown.
    if (auto parsed = URL::parse(look.url)) {
        auto host = parsed->encodedHost();
        if (!look.url.empty() && host && !host->empty()) {
            look.host = std::string(withoutLeadingWWW(*host));
        }
    }
    // The engine's TLS facts correct what the address alone says.
    look.security = page ? page->security(look.url) : pageSecurityOf(look.url, [](std::string_view) { return false; });
    bool systemDark = PadAppearance::shared().dark();
    look.tint = PadPageTint::of(page.get(), systemDark);
    if (look.tint) {
        auto luminance = HexColor::luminance(look.tint->hex);
        // A tinted toolbar takes its ink from its own fill, whatever the system's scheme: a
        // luminance of 0.3 gets white ink on a light desktop too. Exactly 0.5, or a luminance that
        // cannot be had, counts as light.
        look.dark = luminance && *luminance < 0.5;
    } else {
        look.dark = systemDark;
    }
    // The width is 0 before the first allocation and is then taken as wide; the size watch asks
    // for a redraw once a narrower width is known.
    int width = get_width();
    look.compact = width > 0 && width < compactWidth;
    look.tight = width > 0 && width < tightWidth;
    // Stored before the helpers below run, since they read look_ and not this local copy.
    look_ = look;

    // A narrow card gives the address the room kept for the sidebar's place.
    sidebarSpacer_.set_visible(sidebarHidden_ && !look.compact);
    showSidebar_.set_visible(sidebarHidden_);
    back_.set_sensitive(page && page->canGoBack());
    forward_.set_sensitive(page && page->canGoForward());
    reload_.set_sensitive(bool(page));
    bool loading = page && page->isLoading();
    const char* reloadTip = loading ? "Stop" : "Reload";
    if (reloadImage_) PadDraw::setSymbol(*reloadImage_, loading ? "xmark" : "arrow.clockwise", 16);
    reload_.set_tooltip_text(reloadTip);
    PadDraw::label(reload_, reloadTip);
    progress_.set_visible(loading);
    if (loading) progress_.set_fraction(std::clamp(page->progress(), 0.0, 1.0));

    auto shareable = URL::parse(look.url);
    // An empty shareURL_ means there is nothing to share: it disables the button here and stops
    // share().
    shareURL_ = shareable && shareable->scheme() && shareable->scheme()->starts_with("http") ? look.url : "";
    share_.set_sensitive(!shareURL_.empty());
    share_.set_name(shareURL_.empty() ? "" : "pad-share");

    bool fileTab = fileBar_ && tab && FileTabAddress::isFileTab(tab->url);
    bool barAsks = false;
    if (fileBar_) {
        fileBar_->set_visible(fileTab);
        addressGroup_.set_visible(!fileTab);
        share_.set_visible(!fileTab);
        // Asked at every update, on other tabs too, so the bar keeps up with the colours and
        // widths while hidden; its answer counts only on a file tab, where it takes the agent
        // button away.
        if (fileBarLayout_) barAsks = fileBarLayout_({look.compact, look.tight, look.dark, agentVisible_}) && fileTab;
    }
    ask_->set_visible(!agentVisible_ && !barAsks);
    ask_->restyle(inkOf(look.dark), look.dark, look.compact, false);
    restyle();
    showAddress(page);
    showLinkFlash();
    showSiteInfoBadge(page);
    // Only the difference counts: several shakes asked for since the last update give one.
    if (browser_->linkShakes() != seenShakes_) {
        seenShakes_ = browser_->linkShakes();
        shake();
    }
}

void PageToolbar::restyle() {
    bool dark = look_.dark;
    auto ink = inkOf(dark);
    std::string background = look_.tint ? look_.tint->hex : ink.withOpacity(dark ? 0.04 : 0.03).css();
    double edge = look_.tint ? 0.06 : (dark ? 0.12 : 0.09);
    std::string css;
    const std::string self = "." + instanceClass_;
    css += fmt::format("{} {{ background-color: {}; }}\n", self, background);
    css += fmt::format("{} .pad-toolbar-edge {{ background-color: {}; }}\n", self, ink.withOpacity(edge).css());
    for (int opacity : {60, 70}) {
        css += fmt::format("{0} button.pad-toolbar-glyph-{1} {{ color: {2}; border-radius: 9px; }}\n", self, opacity,
                           ink.withOpacity(opacity / 100.0).css());
        css += fmt::format("{0} button.pad-toolbar-glyph-{1}:disabled {{ color: {2}; }}\n", self, opacity, ink.withOpacity(0.25).css());
    }
    css += fmt::format("{0} button.pad-toolbar-glyph-60:hover, {0} button.pad-toolbar-glyph-70:hover {{ background-color: {1}; }}\n"
                       "{0} button.pad-toolbar-glyph-60:active, {0} button.pad-toolbar-glyph-70:active {{ background-color: {2}; }}\n",
                       self, ink.withOpacity(0.06).css(), ink.withOpacity(0.08).css());
    css += fmt::format("{0} button.pad-toolbar-pill {{ border-radius: 9px; }}\n{0} button.pad-toolbar-pill:hover {{ background-color: {1}; }}\n",
                       self, ink.withOpacity(0.07).css());
    css += fmt::format("{} .pad-toolbar-host {{ font-size: 14px; font-weight: 500; }}\n", self);
    css += fmt::format("{} .pad-toolbar-title {{ font-size: 14px; font-weight: 400; color: {}; }}\n", self, ink.withOpacity(0.5).css());
    css += fmt::format("{} .pad-toolbar-rule {{ background-color: {}; }}\n", self, ink.withOpacity(0.18).css());
    css += fmt::format("{0} progressbar.pad-toolbar-progress, {0} progressbar.pad-toolbar-progress trough {{ min-height: 2px; padding: 0; "
                       "background: none; border: none; box-shadow: none; }}\n",
                       self);
    css += fmt::format("{} progressbar.pad-toolbar-progress progress {{ min-height: 2px; min-width: 0; margin: 0; border: none; border-radius: 0; "
                       "background-color: {}; }}\n",
                       self, PadShell::violet.css());
    // Loading a sheet makes GTK style its widgets again, so the same text is not loaded twice.
    // Returning before the theme classes change loses nothing: `dark` sets the ink, and the ink is
    // in the text.
    if (css == styled_) return;
    styled_ = css;
    style_->load_from_data(css);
    // Children that follow the colour scheme follow the toolbar's drawing, not the system's.
    remove_css_class(dark ? "pad-theme-light" : "pad-theme-dark");
    add_css_class(dark ? "pad-theme-dark" : "pad-theme-light");
}

void PageToolbar::showAddress(const std::shared_ptr<MacPage>&) {
    bool flash = bool(browser_->linkFlash());
    auto ink = inkOf(look_.dark);
    bool hosted = !flash && look_.host;
    hostText_.set_visible(hosted);
    // A title that only repeats the host is left out, and the rule goes with it.
    bool titled = hosted && !look_.title.empty() && look_.title != *look_.host;
    rule_.set_visible(titled);
    titleText_.set_visible(titled);
    plainText_.set_visible(!flash && !hosted);
    // The class marks the label that holds the address: the host, or the plain address.
    (look_.host ? hostText_ : plainText_).add_css_class("pad-address-text");
    (look_.host ? plainText_ : hostText_).remove_css_class("pad-address-text");
    // A host is set only from an address that parsed, which is why the second parse below is used
    // without a check.
    if (hosted) {
        std::string markup;
        // The prefix names the scheme, however narrow the card: an https page that is not secure
        // for its certificate has none.
        if (look_.security == MobilePageSecurity::insecure && URL::parse(look_.url)->hasScheme("http"))
            markup += markupRun("http://", ink.withOpacity(0.5));
        markup += markupRun(*look_.host, look_.security == MobilePageSecurity::dangerous ? PadSecurityBadge::red() : ink.withOpacity(0.92));
        hostText_.set_markup(markup);
        if (titled) titleText_.set_text(look_.title);
    } else if (!flash) {
        plainText_.set_text(!look_.url.empty() && look_.url != "about:blank" ? look_.url : "Search or enter address");
    }
    if (!flash) PadDraw::label(address_, addressLabel(look_.host));
}

void PageToolbar::showSiteInfoBadge(const std::shared_ptr<MacPage>& page) {
    auto tab = browser_->selectedTab();
    bool shown = tab && look_.host && look_.security != MobilePageSecurity::none && !browser_->linkFlash();
    // The key holds the values that call for a new badge; while it is unchanged the badge is left
    // as it is. It is empty when no badge is due.
    std::string key = shown ? fmt::format("{}|{}|{}|{}|{}", tab->id.string(), look_.url, int(look_.security), look_.dark, look_.compact) : "";
    if (key == badgeKey_) return;
    // The same page's badge redrawn (its class settled by the engine, or the toolbar's colour
    // changed) keeps its information open.
    std::string place = shown ? tab->id.string() + "|" + look_.url : "";
    // Read before the old badge is removed below. The place leaves out security, colour and width:
    // a switch to dark changes the key but not the place, so an open badge opens again, while a
    // new address leaves it closed.
    bool keepOpen = badge_ && badge_->open() && place == badgePlace_;
    badgeKey_ = key;
    badgePlace_ = place;
    if (badge_) {
        addressGroup_.remove(*badge_);
        badge_ = nullptr;
    }
    if (!shown) return;
    badge_ = Gtk::make_managed<PadSiteInfoBadge>(*browser_, page, look_.url, look_.security, inkOf(look_.dark), look_.dark);
    // A narrow card shows the badge's symbol alone, so the host keeps its room; the words stay its label.
    if (look_.compact) {
        std::vector<Gtk::Widget*> pending{badge_};
        while (!pending.empty()) {
            auto* at = pending.back();
            pending.pop_back();
            if (auto* words = dynamic_cast<Gtk::Label*>(at)) words->set_visible(false);
            for (auto* child = at->get_first_child(); child; child = child->get_next_sibling()) pending.push_back(child);
        }
    }
    addressGroup_.prepend(*badge_);
    if (keepOpen) badge_->setOpen(true);
}

void PageToolbar::showLinkFlash() {
    const auto& flash = browser_->linkFlash();
    bool dark = look_.dark;
    // An update in the middle of a flash keeps its label; a new flash, known by its id, or a
    // change of scheme replaces it.
    if (flash && shownFlash_ == flash->id && shownFlashDark_ == dark) return;
    if (!flash && !shownFlash_) return;
    if (flashLabel_) {
        addressRow_.remove(*flashLabel_);
        flashLabel_ = nullptr;
    }
    address_.remove_css_class("pad-flash-copied");
    address_.remove_css_class("pad-flash-nothing");
    shownFlash_ = flash ? std::optional(flash->id) : std::nullopt;
    shownFlashDark_ = dark;
    // With the flash over, the address and its spoken label come back. The page is not read by
    // showAddress(), so null will do.
    if (!flash) {
        showAddress(nullptr);
        return;
    }
    auto ink = PadDraw::rgba(inkOf(dark));
    flashLabel_ = Gtk::make_managed<PadLinkFlashLabel>(*flash, Gdk::RGBA(&ink), dark, !look_.compact);
    flashLabel_->set_hexpand(true);
    addressRow_.append(*flashLabel_);
    address_.add_css_class(flash->copied ? "pad-flash-copied" : "pad-flash-nothing");
    PadDraw::label(address_, std::string(flash->copied ? MobileCopyLink::copiedTitle : MobileCopyLink::nothingTitle));
}

void PageToolbar::share() {
    if (shareURL_.empty()) return;
    // The desktop has no sharing picker: a small menu copies the address or mails it.
    auto menu = Gio::Menu::create();
    menu->append("Copy Link", "pad-share.copy");
    menu->append("Email Link", "pad-share.mail");
    auto group = Gio::SimpleActionGroup::create();
    // Both actions hold a copy, so a menu left open while the page moves on still shares the
    // address it was opened for.
    std::string url = shareURL_;
    group->add_action("copy", [this, url] { get_clipboard()->set_text(url); });
    group->add_action("mail", [this, url] {
        // Reserved characters are escaped too, or an ampersand in the address would end the mail's
        // body early: ?x=1&y=2 becomes %3Fx%3D1%26y%3D2.
        char* body = g_uri_escape_string(url.c_str(), nullptr, false);
        std::string mailto = std::string("mailto:?body=") + body;
        g_free(body);
        MacLaunch::openURI(mailto);
    });
    share_.insert_action_group("pad-share", group);
    auto* popover = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    popover->set_parent(share_);
    popover->set_position(Gtk::PositionType::BOTTOM);
    // A popover given its parent by hand must be unparented by hand, or each click would leave one
    // on the button. It waits for an idle turn because the popover is still sending its closed
    // signal here.
    popover->signal_closed().connect([popover] { Glib::signal_idle().connect_once([popover] { popover->unparent(); }); });
    popover->popup();
}

void PageToolbar::shake() {
    // Zero means the first frame has yet to set the start. A shake asked for during another thus
    // begins again on the running callback instead of adding a second.
    shakeStart_ = 0;
    if (shakeTick_) return;
    shakeTick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        gint64 now = clock->get_frame_time();
        if (!shakeStart_) shakeStart_ = now;
        // Frame time is in microseconds: 200000 after the start is 0.2 of the 0.4 seconds, so t is
        // 0.5.
        double t = double(now - shakeStart_) / 1e6 / shakeSeconds;
        // With animations turned off the first frame is already the last, and leaves the pill at
        // rest.
        bool done = t >= 1 || !PadAppearance::shared().animations();
        int offset = done ? 0 : int(std::lround(PadShake::offset(std::min(t, 1.0))));
        // The two margins always add up to 12: an offset of 4 gives 10 and 2.
        address_.set_margin_start(int(shakeRoom) + offset);
        address_.set_margin_end(int(shakeRoom) - offset);
        if (!done) return true;
        // Returning false ends the callback, so its id is cleared with it; a stale id would make
        // the next shake() return early.
        shakeTick_ = 0;
        return false;
    });
}

}  // namespace morvane
