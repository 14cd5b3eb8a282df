#include "MorvaneMac/UI/CopyLink/PadLinkFlashLabel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glibmm/markup.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneCore/Page/MobileCopyLink.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"

namespace morvane {

namespace {

std::string css(const Gdk::RGBA& colour, double opacity) {
    return fmt::format("rgba({},{},{},{})", static_cast<int>(colour.get_red() * 255),
                       static_cast<int>(colour.get_green() * 255), static_cast<int>(colour.get_blue() * 255),
                       colour.get_alpha() * opacity);
}

std::string markup(const std::string& text, const Gdk::RGBA& colour, double opacity, double size, const char* weight) {
    auto channel = [](double v) { return static_cast<int>(v * 255 + 0.5); };
    // Sizes are in pixels, as the style sheets give them.
    return fmt::format("<span foreground=\"#{:02x}{:02x}{:02x}\" fgalpha=\"{}%\" font=\"{}px\" weight=\"{}\">{}</span>",
                       channel(colour.get_red()), channel(colour.get_green()), channel(colour.get_blue()),
                       std::max(1, static_cast<int>(colour.get_alpha() * opacity * 100 + 0.5)), size, weight,
                       Glib::Markup::escape_text(text).raw());
}

}  // namespace

Gdk::RGBA PadLinkFlashLabel::green(bool dark) {
    auto c = PadStyleSheet::linkGreen(dark);
    Gdk::RGBA colour;
    colour.set_rgba(c.r, c.g, c.b, c.a);
    return colour;
}

PadLinkFlashLabel::PadLinkFlashLabel(const MacLinkFlash& flash, const Gdk::RGBA& ink, bool dark, bool showsKey)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
    set_name("pad-link-flash");
    add_css_class(flash.copied ? "copied" : "nothing");
    auto tint = green(dark);
    append(symbol_);
    append(title_);
    if (flash.copied) {
        PadDraw::setIcon(symbol_, "emblem-ok-symbolic", 14);
        title_.set_markup(markup(std::string(MobileCopyLink::copiedTitle), tint, 1, 14, "semibold"));
        title_.set_ellipsize(Pango::EllipsizeMode::NONE);
        rule_.set_size_request(1, 15);
        rule_.set_valign(Gtk::Align::CENTER);
        auto provider = Gtk::CssProvider::create();
        provider->load_from_data("box { background-color: " + css(ink, 0.18) + "; }");
        rule_.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        append(rule_);
        address_.set_markup(markup(flash.text, ink, 0.55, 14, "normal"));
        address_.set_single_line_mode(true);
        address_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
        address_.set_hexpand(false);
        append(address_);
        space_.set_hexpand(true);
        append(space_);
        if (showsKey) {
            // The command's chord as this platform writes it.
            keyCap_.set_markup(markup("Ctrl+Shift+C", tint, 1, 11, "semibold"));
            auto cap = Gtk::CssProvider::create();
            cap->load_from_data("label { padding: 2px 6px; border-radius: 5px; background-color: " + css(tint, 0.14) +
                                "; }");
            keyCap_.get_style_context()->add_provider(cap, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            append(keyCap_);
        }
    } else {
        PadDraw::setIcon(symbol_, "insert-link-symbolic", 13);
        symbol_.set_opacity(0.5);
        title_.set_markup(markup(std::string(MobileCopyLink::nothingTitle), ink, 0.6, 14, "medium"));
        title_.set_ellipsize(Pango::EllipsizeMode::NONE);
        space_.set_hexpand(true);
        append(space_);
    }
}

double PadShake::offset(double animatableData) { return 6 * std::sin(animatableData * 6 * std::numbers::pi); }

}  // namespace morvane
