/*
 * Builds a small badge for a page's security state and offers paint(), which other views also use
 * to style single widgets. The constructor chooses the content once from the state: a tile with a
 * lock, a pill made by pill(), or a hidden box. Colours are turned into CSS text and applied
 * through paint().
 */
#include "MorvaneMac/UI/SiteInfo/PadSecurityBadge.h"

#include <fmt/format.h>

#include "MorvaneCore/Page/MobileSiteInfo.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

void PadSecurityBadge::paint(Gtk::Widget& widget, const std::string& declarations) {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data("* { " + declarations + " }");
    // The provider sits on this widget's own style context, so "*" does not match its children.
    // Each call adds another provider: earlier declarations stay, and where two calls set the same
    // property the later one wins. The priority is one above that of application style sheets, so
    // it overrides them.
    widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

PadSecurityBadge::PadSecurityBadge(MobilePageSecurity security, const StyleColor& ink, bool dark) {
    set_name("pad-security-face");
    set_valign(Gtk::Align::CENTER);
    switch (security) {
    case MobilePageSecurity::secure: {
        auto* tile = Gtk::make_managed<Gtk::Box>();
        tile->set_size_request(26, 26);
        auto* lock = PadDraw::symbolImage("lock.fill", 12);
        // Expanding gives the lock the tile's full width to be centred in; otherwise it would sit
        // at the start.
        lock->set_hexpand(true);
        lock->set_halign(Gtk::Align::CENTER);
        lock->set_valign(Gtk::Align::CENTER);
        tile->append(*lock);
        paint(*tile, fmt::format("color: {}; background-color: {}; border-radius: 8px;", ink.withOpacity(0.7).css(),
                                 ink.withOpacity(0.09).css()));
        append(*tile);
        add_css_class("pad-security-secure");
        // The tile shows no text, so it needs an accessible name; the pills bring a label.
        PadDraw::label(*this, "Connection is secure");
        break;
    }
    case MobilePageSecurity::insecure:
        append(*pill("exclamationmark.triangle.fill", "Not secure",
                     dark ? StyleColor{1.0, 0.75, 0.3, 1}.css() : amber().css(),
                     StyleColor::hex(0xF59E0B, dark ? 0.22 : 0.16).css()));
        add_css_class("pad-security-insecure");
        break;
    case MobilePageSecurity::dangerous:
        append(*pill("exclamationmark.octagon.fill", "Dangerous", StyleColor::white().css(), dangerRed().css()));
        add_css_class("pad-security-dangerous");
        break;
    case MobilePageSecurity::none: set_visible(false); break;
    }
}

Gtk::Box* PadSecurityBadge::pill(const char* symbol, const char* text, const std::string& foreground, const std::string& background) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    box->append(*PadDraw::symbolImage(symbol, 11));
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name("pad-security-text");
    box->append(*label);
    const auto& pad = MobileSiteInfo::pillPadding;
    // Two CSS padding values mean top and bottom, then left and right: the top and leading values
    // serve both sides, cut to whole pixels.
    paint(*box, fmt::format("color: {}; background-color: {}; border-radius: 7px; padding: {}px {}px;", foreground, background,
                            int(pad.top), int(pad.leading)));
    paint(*label, "font-size: 12px; font-weight: 600;");
    return box;
}

}  // namespace morvane
