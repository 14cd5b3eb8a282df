/*
 * Shows a panel about a page's connection, certificate and cookies, drawn by one method from
 * stored state. build() empties the panel and fills it again from the security state, the cookie
 * count, the watched certificate and the flag for the certificate view, so a change to one of
 * these is followed by a call to it. Cookie counts, certificate changes and the answer to the
 * confirmation dialog arrive later through callbacks, which share the alive_ flag and test it
 * before touching the panel. Clearing ends with a recount, which leads back into build().
 */
#include "MorvaneMac/UI/SiteInfo/PadSiteInfo.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Page/MacSiteInfo.h"
#include "MorvaneCore/Page/MobileSiteInfo.h"
#include "MorvaneCore/Style/MobilePadPopover.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/SiteInfo/PadCertificateDetail.h"
#include "MorvaneMac/UI/SiteInfo/PadSecurityBadge.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteData.h"

namespace morvane {

namespace {

// Empty both when the address does not parse and when it has no host. The three host functions
// below differ in what they put in its place.
std::optional<std::string> hostOf(const std::string& url) {
    auto parsed = URL::parse(url);
    return parsed ? parsed->encodedHost() : std::nullopt;
}

// The base colour of the panel's text. Dividers, values and symbols take it at a lower opacity and
// so follow dark mode with it.
StyleColor inkOf(bool dark) {
    return dark ? StyleColor::white() : StyleColor::hex(0x2A1E33);
}

Gtk::Box* divider(const StyleColor& ink) {
    auto* line = Gtk::make_managed<Gtk::Box>();
    line->set_size_request(-1, 1);
    PadSecurityBadge::paint(*line, fmt::format("background-color: {};", ink.withOpacity(0.07).css()));
    return line;
}

Gtk::Label* text(const std::string& value, const std::string& style) {
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    label->set_xalign(0);
    PadSecurityBadge::paint(*label, style);
    return label;
}

// Symbol, title, a flexible gap, the value and a chevron, 44 points high.
Gtk::Box* rowContent(const char* symbol, const std::string& title, const std::string& value, bool choice, const StyleColor& ink) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 11);
    row->set_size_request(-1, 44);
    row->set_margin_start(16);
    row->set_margin_end(16);
    auto* image = PadDraw::symbolImage(symbol, 15);
    // Fixed widths here and for the chevron keep titles and values lined up from row to row.
    image->set_size_request(17, -1);
    PadSecurityBadge::paint(*image, fmt::format("color: {};", ink.withOpacity(0.6).css()));
    row->append(*image);
    row->append(*text(title, "font-size: 14px; font-weight: 500;"));
    auto* valueLabel = text(value, fmt::format("font-size: 12.5px; color: {};", ink.withOpacity(0.5).css()));
    valueLabel->set_name("pad-site-info-value");
    valueLabel->set_hexpand(true);
    // Replaces the left alignment set by text(). With the expansion above, it pushes the value
    // against the chevron, and the ellipsis shortens a long value instead of widening the row.
    valueLabel->set_xalign(1);
    valueLabel->set_ellipsize(Pango::EllipsizeMode::END);
    row->append(*valueLabel);
    // choice marks a row that opens a menu; the other chevron stands for a step into another view.
    auto* chevron = PadDraw::symbolImage(choice ? "chevron.up.chevron.down" : "chevron.right", 11);
    chevron->set_size_request(9, -1);
    PadSecurityBadge::paint(*chevron, fmt::format("color: {};", ink.withOpacity(0.35).css()));
    row->append(*chevron);
    return row;
}

}  // namespace

// For reading, not for matching: an address without a host is shown itself.
std::string PadSiteInfo::displayHost(const std::string& url) {
    return std::string(withoutLeadingWWW(hostOf(url).value_or(url)));
}

// The empty result carries meaning: PadSiteData takes it as no site, counts 0 and clears nothing.
// The raw address must not stand in here, as it would be compared with cookie domains.
std::string PadSiteInfo::dataHost(const std::string& url) {
    return hostOf(url).value_or("");
}

// Keeps the host as parsed, without displayHost()'s shortening, and falls back to the address so
// that openSettings() has something to make a key from.
std::string PadSiteInfo::settingsHost(const std::string& url) {
    return hostOf(url).value_or(url);
}

std::string PadSiteInfo::title(MobilePageSecurity security) {
    switch (security) {
    case MobilePageSecurity::secure: return "Connection is secure";
    case MobilePageSecurity::insecure: return "Connection is not secure";
    // Also reached for the state none, which therefore reads like a dangerous page. explanation()
    // and the glyph in build() fall back in the same way.
    default: return "Certificate is not trusted";
    }
}

std::string PadSiteInfo::explanation(MobilePageSecurity security, const std::string& host) {
    switch (security) {
    case MobilePageSecurity::secure:
        return "Passwords, card numbers and anything else you send to this site stay private on the way there.";
    case MobilePageSecurity::insecure:
        return "Anything you send to this site, passwords and card numbers included, can be read or changed on the way. Don't "
               "enter anything private here.";
    default:
        return "You went on past a certificate warning. This may not be the real " + host +
               ", and what you send it could be read by someone else.";
    }
}

std::string PadSiteInfo::subtitle(MobilePageSecurity security, const std::string& host, std::string_view url) {
    // An https page whose connection failed is not secure, but it is no plain-http page.
    const bool https = url.size() >= 6 && Text::lowercased(url.substr(0, 6)) == "https:";
    return host + " \u00B7 " + (security == MobilePageSecurity::insecure && !https ? "HTTP" : "HTTPS");
}

std::string PadSiteInfo::certificateValue(const std::optional<PageCertificate>& certificate, MobilePageSecurity security) {
    // A certificate at hand is summed up even in the dangerous state; the words below are for when
    // there is none.
    if (certificate) return certificate->summary();
    return security == MobilePageSecurity::dangerous ? "Not trusted" : "\u2014";
}

std::string PadSiteInfo::cookiesHeader(std::optional<int> cookies, const std::string& host) {
    // An empty count means it is not known yet, which is different from 0: empty gives the host
    // alone, 0 gives "0 cookies stored by" and the host, and 1 has its own singular form.
    if (!cookies) return host;
    if (*cookies == 1) return "1 cookie stored by " + host;
    return std::to_string(*cookies) + " cookies stored by " + host;
}

PadSiteInfo::PadSiteInfo(std::shared_ptr<MacPage> page, std::string url, MobilePageSecurity security, PadSiteInfoActions actions)
    : page_(std::move(page)), url_(std::move(url)), security_(security), actions_(std::move(actions)) {
    PadDraw::identify(*this, "pad-site-info");
    // Read once and reused by each build(), so an open panel keeps its colours when the appearance
    // changes.
    dark_ = PadAppearance::shared().dark();
    column_.set_size_request(376, -1);
    set_child(column_);
    auto ink = inkOf(dark_);
    PadSecurityBadge::paint(*this, fmt::format("color: {}; background-color: {}; border-radius: {}px; border: {}px solid {};",
                                               ink.css(), (dark_ ? StyleColor{0.13, 0.12, 0.15, 1} : StyleColor::white()).css(),
                                               cornerRadius, MobilePadPopover::borderWidth, ink.withOpacity(0.1).css()));
    // Clips the content to the rounded corners, which the square background of the certificate
    // view would otherwise cover.
    set_overflow(Gtk::Overflow::HIDDEN);
    // Without a page there is no watch, and build() then works with an empty certificate.
    if (page_) watch_ = std::make_unique<PageCertificateWatch>(page_->webView());
    // Built with what is known so far, so there is something to see while the certificate and the
    // cookie count are on their way.
    build();
    watchCertificate();
    // Counted once per presentation, when the panel is made for it.
    PadSiteData::cookieCount(page_ ? page_->webView() : nullptr, dataHost(url_), [this, alive = alive_](int count) {
        if (!*alive) return;
        cookies_ = count;
        build();
    });
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            bool command = (state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::META_MASK)) != Gdk::ModifierType{};
            if (!command || (key != GDK_KEY_i && key != GDK_KEY_I)) return false;
            openSettings();
            return true;
        },
        false);
    add_controller(keys);
}

// Lowering the flag comes first, so that callbacks still waiting for a count, an idle turn or an
// answer leave this object alone. The alert is a window of its own and would not go away with the
// panel's widgets.
PadSiteInfo::~PadSiteInfo() {
    *alive_ = false;
    if (alert_) alert_->destroy();
}

void PadSiteInfo::watchCertificate() {
    if (!watch_) return;
    // Reading the certificate inside this function is what ties the tracking to it; the value
    // itself is not used here.
    withObservationTracking([this] { (void)watch_->certificate.get(); },
                            [this, alive = alive_] {
                                // The new value is stored after the change fires: read it on the next turn.
                                Glib::signal_idle().connect_once([this, alive] {
                                    // The panel may have gone between the change and this turn. If
                                    // not, it is redrawn and the watch is set up again for the
                                    // next change.
                                    if (!*alive) return;
                                    build();
                                    watchCertificate();
                                });
                            });
}

void PadSiteInfo::openSettings() {
    actions_.close();
    actions_.openSiteSettings(siteKey(settingsHost(url_)));
}

// The flag outlasts the widgets: a rebuild caused by a cookie count or a new certificate brings an
// open certificate view back.
void PadSiteInfo::showCertificate(bool shown) {
    showingCertificate_ = shown;
    build();
}

void PadSiteInfo::clear() {
    auto* view = page_ ? page_->webView() : nullptr;
    // Clearing can outlast both the page and this panel. The reference keeps the web view for the
    // recount, and the copied address spares the callback from reading a member.
    auto hold = GObjectRef<WebKitWebView>::retain(view);
    std::string url = url_;
    PadSiteData::clearSiteData(view, dataHost(url), [this, alive = alive_, hold, url] {
        // Counts again rather than assuming 0, since failed deletions are passed over and the site
        // may have stored new cookies meanwhile. The old count stays on show until then. The
        // recount runs even without the panel; showing its result is what needs the flag.
        PadSiteData::cookieCount(hold.get(), dataHost(url), [this, alive, hold](int count) {
            if (!*alive) return;
            cookies_ = count;
            build();
        });
    });
}

// Starts from an empty column on each call, so no row keeps an outdated value. The widgets are
// managed and go away when removed, so pointers to them must not be used after the next call.
void PadSiteInfo::build() {
    auto ink = inkOf(dark_);
    while (auto* child = column_.get_first_child()) column_.remove(*child);
    // The certificate view lies over the column, not in it, and has to be removed separately. Its
    // pointer is reset because the widget is gone after that.
    if (detail_) {
        remove_overlay(*detail_);
        detail_ = nullptr;
    }
    const std::string host = displayHost(url_);

    // The head: glyph tile, title and subtitle, explanation.
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    const auto& pad = MobileSiteInfo::headPadding;
    head->set_margin_top(int(pad.top));
    head->set_margin_start(int(pad.leading));
    head->set_margin_end(int(pad.trailing));
    head->set_margin_bottom(int(pad.bottom));
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    const char* glyph = security_ == MobilePageSecurity::secure     ? "lock.fill"
                        : security_ == MobilePageSecurity::insecure ? "exclamationmark.triangle.fill"
                                                                    : "exclamationmark.octagon.fill";
    // Dark mode changes the glyph's colour except for the danger red. The tile behind it has one
    // colour for both modes, drawn at 12 percent opacity.
    StyleColor glyphColour = security_ == MobilePageSecurity::secure ? StyleColor::hex(dark_ ? 0x12A150 : 0x0E7A3C)
                             : security_ == MobilePageSecurity::insecure
                                 ? (dark_ ? StyleColor{1, 0.75, 0.3, 1} : PadSecurityBadge::amber())
                                 : PadSecurityBadge::dangerRed();
    StyleColor tileColour = security_ == MobilePageSecurity::secure     ? StyleColor::hex(0x12A150)
                            : security_ == MobilePageSecurity::insecure ? StyleColor::hex(0xF59E0B)
                                                                        : PadSecurityBadge::dangerRed();
    auto* tile = Gtk::make_managed<Gtk::Box>();
    tile->set_name("pad-site-info-glyph");
    tile->set_size_request(38, 38);
    auto* image = PadDraw::symbolImage(glyph, 16);
    image->set_hexpand(true);
    image->set_halign(Gtk::Align::CENTER);
    tile->append(*image);
    PadSecurityBadge::paint(*tile, fmt::format("color: {}; background-color: {}; border-radius: 11px;", glyphColour.css(),
                                               tileColour.withOpacity(0.12).css()));
    PadDraw::label(*tile, glyph);
    top->append(*tile);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    titles->set_valign(Gtk::Align::CENTER);
    auto* titleLabel = text(title(security_), "font-size: 15px; font-weight: 600;");
    titleLabel->set_name("pad-site-info-title");
    titles->append(*titleLabel);
    auto* subtitleLabel = text(subtitle(security_, host, url_), fmt::format("font-size: 12px; color: {};", ink.withOpacity(0.5).css()));
    subtitleLabel->set_name("pad-site-info-subtitle");
    titles->append(*subtitleLabel);
    top->append(*titles);
    head->append(*top);
    auto* explain = text(explanation(security_, host), fmt::format("font-size: 12.5px; color: {};", ink.withOpacity(0.62).css()));
    explain->set_name("pad-site-info-explanation");
    explain->set_wrap(true);
    // Keeps the label's natural width tiny, so the long sentence does not stretch the panel; the
    // expansion then gives it the full width to wrap in.
    explain->set_max_width_chars(1);
    explain->set_hexpand(true);
    head->append(*explain);
    column_.append(*head);
    column_.append(*divider(ink));

    // Reads the value without subscribing to it, as watchCertificate() takes care of changes.
    auto certificate = watch_ ? watch_->certificate.peek() : std::nullopt;
    // The security state decides which rows appear and in what order. A row that is not the
    // certificate is built as the cookies row.
    for (auto row : MacSiteInfo::rows(security_)) {
        if (row == MacSiteInfo::Row::certificate) {
            auto* button = Gtk::make_managed<Gtk::Button>();
            button->add_css_class("pad-plain");
            std::string value = certificateValue(certificate, security_);
            button->set_child(*rowContent("checkmark.seal", "Certificate", value, false, ink));
            PadDraw::identify(*button, "pad-site-info-certificate", ("Certificate, " + value).c_str());
            button->signal_clicked().connect([this] { showCertificate(true); });
            column_.append(*button);
        } else {
            auto* menu = Gtk::make_managed<Gtk::MenuButton>();
            menu->set_has_frame(false);
            menu->set_always_show_arrow(false);
            std::string value = MobileSiteInfo::cookiesValue(cookies_);
            menu->set_child(*rowContent("server.rack", "Cookies and site data", value, true, ink));
            PadDraw::identify(*menu, "pad-site-info-cookies", ("Cookies and site data, " + value).c_str());
            auto* popover = Gtk::make_managed<Gtk::Popover>();
            auto* section = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
            auto* header = Gtk::make_managed<Gtk::Label>(cookiesHeader(cookies_, host));
            header->set_name("pad-site-info-cookies-header");
            header->set_xalign(0);
            section->append(*header);
            auto* clearButton = Gtk::make_managed<Gtk::Button>();
            auto* clearLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
            clearLabel->append(*PadDraw::symbolImage("trash", 14));
            clearLabel->append(*Gtk::make_managed<Gtk::Label>(MacSiteInfo::clearTitle(cookies_)));
            clearButton->set_child(*clearLabel);
            clearButton->add_css_class("destructive-action");
            PadDraw::identify(*clearButton, "pad-site-info-clear", MacSiteInfo::clearTitle(cookies_).c_str());
            // Disabled for a known count of 0 alone. While the count is unknown the button stays
            // usable, because there may be data to clear.
            clearButton->set_sensitive(!(cookies_ && *cookies_ == 0));
            clearButton->signal_clicked().connect([this, popover] {
                popover->popdown();
                auto* root = dynamic_cast<Gtk::Window*>(get_root());
                // The first flag turns markup off, so characters of the host are shown as they
                // are; the last makes the dialog modal. The dialog is not managed, so the response
                // handler below has to delete it.
                auto* alert = new Gtk::MessageDialog(MacSiteInfo::clearAlertTitle(displayHost(url_)), false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::NONE, true);
                if (root) alert->set_transient_for(*root);
                alert->set_name("pad-site-info-clear-alert");
                alert->set_secondary_text(MacSiteInfo::clearAlertMessage);
                alert->add_button("Cancel", Gtk::ResponseType::CANCEL);
                alert->add_button("Clear", Gtk::ResponseType::ACCEPT)->add_css_class("destructive-action");
                // Remembered so that the destructor can close a dialog left open.
                alert_ = alert;
                alert->signal_response().connect([this, alert, alive = alive_](int response) {
                    // Forgotten before anything else happens, since the dialog is about to be
                    // deleted and the destructor must not reach for it afterwards.
                    if (*alive) alert_ = nullptr;
                    if (*alive && response == Gtk::ResponseType::ACCEPT) clear();
                    alert->hide();
                    // Deleted on an idle turn because this code runs inside the dialog's own
                    // signal. Hiding and deleting do not depend on the flag, as the dialog has to
                    // go even when the panel went first.
                    Glib::signal_idle().connect_once([alert] { delete alert; });
                });
                alert->show();
            });
            section->append(*clearButton);
            popover->set_child(*section);
            menu->set_popover(*popover);
            column_.append(*menu);
        }
    }

    // The footer: the way to this site's settings.
    column_.append(*divider(ink));
    auto* footer = Gtk::make_managed<Gtk::Button>();
    footer->add_css_class("pad-plain");
    auto* footerRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    footerRow->set_size_request(-1, 44);
    footerRow->set_margin_start(16);
    footerRow->set_margin_end(16);
    auto* footerTitle = text(MobileSiteInfo::footerTitle, "font-size: 13px; font-weight: 500; color: #6A3FCB;");
    footerTitle->set_hexpand(true);
    footerRow->append(*footerTitle);
    footerRow->append(*text(MobileSiteInfo::footerKey, fmt::format("font-size: 11px; font-weight: 600; color: {};", ink.withOpacity(0.4).css())));
    footer->set_child(*footerRow);
    PadDraw::identify(*footer, "pad-site-info-all-settings", MobileSiteInfo::footerTitle);
    footer->signal_clicked().connect([this] { openSettings(); });
    column_.append(*footer);

    if (showingCertificate_) {
        // host, in its display form, fills "Issued to" when the certificate names no subject.
        // Going back lowers the flag and rebuilds, which takes this view away.
        auto* detail = Gtk::make_managed<PadCertificateDetail>(certificate, host, security_, ink, [this] { showCertificate(false); });
        // Full opacity is needed to hide the column underneath. The view's own constructor set its
        // text colour, and this declaration is added to it.
        PadSecurityBadge::paint(*detail, fmt::format("background-color: {};",
                                                     (dark_ ? StyleColor{0.13, 0.12, 0.15, 1} : StyleColor::white()).css()));
        add_overlay(*detail);
        detail_ = detail;
        // The view's key handler sees Escape when the focus is inside it, so focus is moved there
        // after the view has been added.
        detail->grab_focus();
    }
}

}  // namespace morvane
