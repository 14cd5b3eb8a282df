#include "MorvaneMac/UI/FileTab/MacPictureView.h"

#include <cmath>

#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

MacPictureView::MacPictureView(const std::filesystem::path& file)
    : Glib::ObjectBase("MacPictureView"), Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
    set_name("pad-file-image");
    set_hexpand(true);
    set_vexpand(true);
    set_focusable(true);
    try {
        texture_ = Gdk::Texture::create_from_file(Gio::File::create_for_path(file.string()));
    } catch (const Glib::Error&) {
        texture_.reset();
    }
    if (!texture_) return;
    width_ = texture_->get_width();
    height_ = texture_->get_height();

    bar_.set_margin_start(12);
    bar_.set_margin_end(12);
    bar_.set_margin_top(6);
    bar_.set_margin_bottom(6);
    sizeLabel_.set_text(std::to_string(width_) + " \u00d7 " + std::to_string(height_));
    sizeLabel_.set_name("pad-file-image-size");
    sizeLabel_.set_hexpand(true);
    sizeLabel_.set_xalign(0);
    zoomLabel_.set_name("pad-file-image-zoom");
    zoomOut_.set_child(*PadDraw::symbolImage("minus.magnifyingglass", 14));
    zoomIn_.set_child(*PadDraw::symbolImage("plus.magnifyingglass", 14));
    fitButton_.set_label("Fit");
    for (auto* b : {&zoomOut_, &zoomIn_, &fitButton_}) b->add_css_class("flat");
    PadDraw::identify(zoomOut_, "pad-file-image-zoom-out", "Zoom Out");
    PadDraw::identify(zoomIn_, "pad-file-image-zoom-in", "Zoom In");
    PadDraw::identify(fitButton_, "pad-file-image-fit", "Zoom to Fit");
    zoomOut_.signal_clicked().connect([this] { zoomOut(); });
    zoomIn_.signal_clicked().connect([this] { zoomIn(); });
    fitButton_.signal_clicked().connect([this] { zoomToFit(); });
    bar_.append(sizeLabel_);
    bar_.append(zoomOut_);
    bar_.append(zoomLabel_);
    bar_.append(zoomIn_);
    bar_.append(fitButton_);
    append(bar_);

    picture_.set_paintable(texture_);
    picture_.set_can_shrink(true);
    picture_.set_content_fit(Gtk::ContentFit::FILL);
    picture_.set_halign(Gtk::Align::CENTER);
    picture_.set_valign(Gtk::Align::CENTER);
    PadDraw::label(picture_, sizeLabel_.get_text());
    scroller_.set_child(picture_);
    scroller_.set_hexpand(true);
    scroller_.set_vexpand(true);
    scroller_.set_name("pad-file-image-scroll");
    append(scroller_);

    // While fitted, the picture follows the room the tab gives it; the new size applies after
    // the allocation that changed the room, not inside it.
    for (auto adjustment : {scroller_.get_hadjustment(), scroller_.get_vadjustment()})
        adjustment->signal_changed().connect([this] {
            if (fitting_ && std::abs(fit() - scale_) > 1e-6 && !refit_.connected())
                refit_ = Glib::signal_idle().connect([this] {
                    if (fitting_) apply();
                    return false;
                });
        });

    // Pinching scales from the factor the pinch began at.
    auto pinch = Gtk::GestureZoom::create();
    pinch->signal_begin().connect([this](Gdk::EventSequence*) { pinchStart_ = scale_; });
    pinch->signal_scale_changed().connect([this](double delta) { zoomTo(pinchStart_ * delta); });
    add_controller(pinch);

    // Ctrl and the wheel zoom, a step a notch; the wheel alone scrolls.
    auto wheel = Gtk::EventControllerScroll::create();
    wheel->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL | Gtk::EventControllerScroll::Flags::DISCRETE);
    wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    wheel->signal_scroll().connect(
        [this, wheel = wheel.get()](double, double dy) {
            if ((wheel->get_current_event_state() & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK || dy == 0)
                return false;
            dy < 0 ? zoomIn() : zoomOut();
            return true;
        },
        false);
    add_controller(wheel);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            if ((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK) return false;
            switch (key) {
                case GDK_KEY_plus: case GDK_KEY_equal: case GDK_KEY_KP_Add: zoomIn(); return true;
                case GDK_KEY_minus: case GDK_KEY_KP_Subtract: zoomOut(); return true;
                case GDK_KEY_0: case GDK_KEY_KP_0: zoomToFit(); return true;
                default: return false;
            }
        },
        false);
    add_controller(keys);
    // A click gives the picture the keys.
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int, double, double) { grab_focus(); });
    add_controller(click);
    apply();
}

MacPictureView::~MacPictureView() { refit_.disconnect(); }

double MacPictureView::fit() const {
    int boxWidth = scroller_.get_width(), boxHeight = scroller_.get_height();
    if (boxWidth <= 0 || boxHeight <= 0) return 1;
    return FileTabZoom::fit(width_, height_, boxWidth, boxHeight);
}

void MacPictureView::apply() {
    if (!texture_) return;
    if (fitting_) scale_ = fit();
    picture_.set_size_request(std::max(1, int(std::lround(width_ * scale_))), std::max(1, int(std::lround(height_ * scale_))));
    zoomLabel_.set_text(FileTabZoom::percent(scale_));
    fitButton_.set_sensitive(!fitting_);
}

void MacPictureView::zoomIn() {
    fitting_ = false;
    scale_ = FileTabZoom::zoomIn(scale_);
    apply();
}

void MacPictureView::zoomOut() {
    fitting_ = false;
    scale_ = FileTabZoom::zoomOut(scale_);
    apply();
}

void MacPictureView::zoomTo(double factor) {
    fitting_ = false;
    scale_ = FileTabZoom::clamp(factor);
    apply();
}

void MacPictureView::zoomToFit() {
    fitting_ = true;
    apply();
}

}  // namespace morvane
