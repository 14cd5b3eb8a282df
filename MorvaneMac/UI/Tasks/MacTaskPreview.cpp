#include "MorvaneMac/UI/Tasks/MacTaskPreview.h"

#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

namespace {
using MobileTaskRail::Status;

Gtk::Widget* statusMark(Status status) {
    switch (status) {
    case Status::working:
    case Status::loading: {
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->set_size_request(12, 12);
        spinner->start();
        spinner->add_css_class("pad-task-accent-text");
        return spinner;
    }
    case Status::waiting: {
        auto* dot = Gtk::make_managed<Gtk::Box>();
        dot->add_css_class("pad-task-waiting-dot");
        dot->set_valign(Gtk::Align::START);
        dot->set_size_request(6, 6);
        return dot;
    }
    case Status::read: {
        auto* check = PadDraw::symbolImage("checkmark", 9);
        check->add_css_class(MacTaskStyle::inkClass(40));
        return check;
    }
    case Status::opened: return nullptr;
    }
    return nullptr;
}
}  // namespace

MacTaskPreview::MacTaskPreview(const MobileTaskRail::Preview& preview, Glib::RefPtr<Gdk::Texture> still,
                               Glib::RefPtr<Gdk::Paintable> icon, std::function<void()> open)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 7) {
    set_name("pad-task-preview");
    PadDraw::label(*this, preview.title);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   std::string(MobileTaskRail::line(preview.status)).c_str(), -1);
    set_halign(Gtk::Align::START);

    auto* picture = Gtk::make_managed<Gtk::Overlay>();
    picture->add_css_class("pad-task-preview-picture");
    if (preview.ring) picture->add_css_class("ring");
    picture->set_overflow(Gtk::Overflow::HIDDEN);
    picture->set_size_request(int(MobileTaskRail::previewWidth), int(MobileTaskRail::previewHeight));
    showsStill_ = preview.look != MobileTaskRail::Look::plain && still;
    if (showsStill_) {
        // Fills the width, top anchored: what overflows below is cut off.
        auto* image = Gtk::make_managed<Gtk::Picture>(still);
        image->set_can_shrink(true);
        image->set_content_fit(Gtk::ContentFit::COVER);
        image->set_valign(Gtk::Align::START);
        image->set_size_request(int(MobileTaskRail::previewWidth), int(MobileTaskRail::previewHeight));
        picture->set_child(*image);
    } else {
        auto* placeholder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
        placeholder->set_valign(Gtk::Align::CENTER);
        placeholder->set_halign(Gtk::Align::CENTER);
        if (icon) {
            auto* image = Gtk::make_managed<Gtk::Image>(icon);
            image->set_pixel_size(22);
            placeholder->append(*image);
        }
        auto* title = Gtk::make_managed<Gtk::Label>(preview.title);
        title->add_css_class(MacTaskStyle::inkClass(55));
        title->set_lines(2);
        title->set_wrap(true);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        title->set_justify(Gtk::Justification::CENTER);
        title->set_margin_start(16);
        title->set_margin_end(16);
        placeholder->append(*title);
        picture->set_child(*placeholder);
    }
    append(*picture);

    auto* caption = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
    caption->set_size_request(int(MobileTaskRail::previewWidth), -1);
    Gtk::Image* small = icon ? Gtk::make_managed<Gtk::Image>(icon) : PadDraw::symbolImage("globe", 11);
    small->set_pixel_size(icon ? 14 : 11);
    small->set_size_request(14, 14);
    small->set_valign(Gtk::Align::START);
    small->set_margin_top(1);
    if (!icon) small->add_css_class(MacTaskStyle::inkClass(45));
    caption->append(*small);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    lines->set_hexpand(true);
    auto* title = Gtk::make_managed<Gtk::Label>(preview.title);
    title->set_xalign(0);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->add_css_class(MacTaskStyle::inkClass(88));
    title->set_name("pad-task-preview-title");
    lines->append(*title);
    auto* status = Gtk::make_managed<Gtk::Label>(std::string(MobileTaskRail::line(preview.status)));
    status->set_xalign(0);
    status->set_name("pad-task-preview-status");
    status->add_css_class(preview.ring ? "pad-task-accent-text" : MacTaskStyle::inkClass(50));
    lines->append(*status);
    caption->append(*lines);
    if (auto* mark = statusMark(preview.status)) {
        mark->set_margin_top(2);
        caption->append(*mark);
    }
    append(*caption);

    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([open = std::move(open)](int, double, double) {
        if (open) open();
    });
    add_controller(click);
}

}  // namespace morvane
