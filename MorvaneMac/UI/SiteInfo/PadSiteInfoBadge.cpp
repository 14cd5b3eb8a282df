/*
 * Turns the page's security class into a flat button that toggles a popover. Clicks, the panel's
 * close action and the presenter's closing callback all go through setOpen, which keeps open_ and
 * hands the new state to the presenter. The presenter holds a builder rather than a finished
 * panel, and the builder reads the page, address and class stored at construction.
 */
#include "MorvaneMac/UI/SiteInfo/PadSiteInfoBadge.h"

#include <fmt/format.h>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/SiteInfo/PadSecurityBadge.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteInfo.h"

namespace morvane {

namespace {
std::optional<bool>& openAtLaunch() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

// The first call reads the default into the static optional and returns it, leaving false behind.
// The optional stays engaged, so later calls return false without reading the default again.
bool PadSiteInfoBadge::takeOpenAtLaunch() {
    auto& value = openAtLaunch();
    if (!value) value = UserDefaults::standard().boolean("MorvaneShowSiteInfo");
    return std::exchange(*value, false);
}

const char* PadSiteInfoBadge::label(MobilePageSecurity security) {
    switch (security) {
    case MobilePageSecurity::secure: return "Connection is secure";
    case MobilePageSecurity::insecure: return "Not secure";
    default: return "Dangerous";
    }
}

PadSiteInfoBadge::PadSiteInfoBadge(MacBrowser& browser, std::shared_ptr<MacPage> page, std::string url, MobilePageSecurity security,
                                   const StyleColor& ink, bool dark)
    : browser_(browser), page_(std::move(page)), url_(std::move(url)), security_(security) {
    add_css_class("pad-plain");
    add_css_class(security == MobilePageSecurity::secure ? "pad-hover-8" : "pad-hover-7");
    PadSecurityBadge::paint(*this, fmt::format("padding: 0; border-radius: {}px;", security == MobilePageSecurity::secure ? 8 : 7));
    set_valign(Gtk::Align::CENTER);
    set_margin_start(4);
    set_child(*Gtk::make_managed<PadSecurityBadge>(security, ink, dark));
    set_tooltip_text("Show site information");
    PadDraw::identify(*this, "pad-security-badge", label(security));
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Shows site information", -1);
    auto hover = Gtk::EventControllerMotion::create();
    hover->signal_enter().connect([this, ink](double, double) {
        PadSecurityBadge::paint(*this, fmt::format("background-color: {};", ink.withOpacity(0.06).css()));
    });
    hover->signal_leave().connect([this] { PadSecurityBadge::paint(*this, "background-color: transparent;"); });
    add_controller(hover);
    signal_clicked().connect([this] { setOpen(!open_); });

    // The callbacks capture this. presenter_ is the last field declared, so it is destroyed first,
    // while the fields they use still exist.
    presenter_ = std::make_unique<PadPopoverPresenter>(
        *this, MacPopover::siteInfo,
        [this]() -> Gtk::Widget* {
            // Without a page there is nothing to describe, so the builder yields no widget.
            if (!page_) return nullptr;
            PadSiteInfoActions actions;
            actions.openSiteSettings = [this](const std::string& key) {
                browser_.openSettings(MacSettings::OpenedFromSite{key}, std::nullopt);
            };
            actions.close = [this] { setOpen(false); };
            return Gtk::make_managed<PadSiteInfo>(page_, url_, security_, actions);
        },
        [this] { setOpen(false); });
    presenter_->useLayeredShadows(PadSiteInfo::cornerRadius);
    // Must follow the creation of presenter_, which setOpen dereferences.
    if (takeOpenAtLaunch()) setOpen(true);
}

PadSiteInfoBadge::~PadSiteInfoBadge() = default;

// open_ changes before the presenter is told, so a callback that asks for the same state during
// the update stops at the guard instead of recursing.
void PadSiteInfoBadge::setOpen(bool open) {
    if (open_ == open) return;
    open_ = open;
    presenter_->update(open);
}

}  // namespace morvane
