/*
 * Lays out a page's certificate as label and value rows under a header button. The static lines()
 * turns the certificate, host and security state into plain text, with a substitute for each
 * missing part, and the constructor builds one row from each line. The rows are fixed once built,
 * so a changed certificate needs a new widget. Both the header button and Escape end in the back_
 * callback.
 */
#include "MorvaneMac/UI/SiteInfo/PadCertificateDetail.h"

#include <fmt/format.h>

#include "MorvaneCore/Page/MacSiteInfo.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/SiteInfo/PadSecurityBadge.h"

namespace morvane {

namespace {
// Stands in for an issuer or an end date that is not known.
constexpr const char* dash = "\u2014";
}

// Without a certificate and with host "a.example", the lines read "Issued to" a.example, a dash
// for the issuer, a dash for the date, and whatever MacSiteInfo::trusted() says for a missing
// certificate.
std::vector<PadCertificateDetail::Line> PadCertificateDetail::lines(const std::optional<PageCertificate>& certificate,
                                                                     const std::string& host, MobilePageSecurity security) {
    // Takes a pointer to a member and returns a copy of that field, or an empty one when there is
    // no certificate, so the lines below need no check of their own.
    auto field = [&](auto member) { return certificate ? (*certificate).*member : decltype((*certificate).*member){}; };
    auto subject = field(&PageCertificate::subject);
    auto issuer = field(&PageCertificate::issuer);
    auto until = field(&PageCertificate::validUntil);
    return {
        {"Issued to", subject.value_or(host)},
        {"Issued by", issuer.value_or(dash)},
        {"Valid until", until ? certificateDate(*until, true) : dash},
        {"Trusted", MacSiteInfo::trusted(security, certificate.has_value())},
    };
}

PadCertificateDetail::PadCertificateDetail(const std::optional<PageCertificate>& certificate, const std::string& host,
                                           MobilePageSecurity security, const StyleColor& ink, std::function<void()> back)
    : Gtk::Box(Gtk::Orientation::VERTICAL), back_(std::move(back)) {
    PadDraw::identify(*this, "pad-certificate");
    set_margin_bottom(8);
    // Set on the whole box so that the title and the row labels inherit it; the divider and the
    // values set their own colours.
    PadSecurityBadge::paint(*this, fmt::format("color: {};", ink.css()));

    auto* header = Gtk::make_managed<Gtk::Button>();
    header->add_css_class("pad-plain");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    row->set_size_request(-1, 52);
    row->set_margin_start(16);
    row->set_margin_end(16);
    row->append(*PadDraw::symbolImage("chevron.left", 13));
    auto* title = Gtk::make_managed<Gtk::Label>("Certificate");
    PadSecurityBadge::paint(*title, "font-size: 15px; font-weight: 600;");
    row->append(*title);
    header->set_child(*row);
    PadDraw::identify(*header, "pad-certificate-back", "Back");
    header->signal_clicked().connect([this] {
        if (back_) back_();
    });
    append(*header);

    auto controller = Gtk::EventControllerKey::create();
    controller->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // Without a callback Escape is left to other handlers. With one, returning true ends
            // the key's handling here, so it does not also act on something further out.
            if (key != GDK_KEY_Escape || !back_) return false;
            back_();
            return true;
        },
        false);
    add_controller(controller);

    auto* divider = Gtk::make_managed<Gtk::Box>();
    divider->set_size_request(-1, 1);
    PadSecurityBadge::paint(*divider, fmt::format("background-color: {};", ink.withOpacity(0.07).css()));
    append(*divider);

    for (const auto& line : lines(certificate, host, security)) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 11);
        box->set_name("pad-certificate-line");
        box->set_size_request(-1, 44);
        box->set_margin_start(16);
        box->set_margin_end(16);
        auto* label = Gtk::make_managed<Gtk::Label>(line.label);
        PadSecurityBadge::paint(*label, "font-size: 14px; font-weight: 500;");
        label->set_margin_end(8);
        auto* value = Gtk::make_managed<Gtk::Label>(line.value);
        value->set_name("pad-certificate-value");
        value->set_hexpand(true);
        value->set_xalign(1);
        value->set_justify(Gtk::Justification::RIGHT);
        // Wrapping, the line limit and the ellipsis work together: a long name takes up to two
        // lines and is then cut, instead of widening the row.
        value->set_wrap(true);
        value->set_lines(2);
        value->set_ellipsize(Pango::EllipsizeMode::END);
        PadSecurityBadge::paint(*value, fmt::format("font-size: 12.5px; color: {};", ink.withOpacity(0.5).css()));
        box->append(*label);
        box->append(*value);
        // Gives the row one accessible name made of both parts, such as "Issued to, a.example".
        PadDraw::label(*box, line.label + ", " + line.value);
        append(*box);
    }
}

}  // namespace morvane
