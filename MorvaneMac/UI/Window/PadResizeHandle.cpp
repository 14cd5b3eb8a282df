/*
 * Turns pointer gestures on a thin strip into width proposals and draws a capsule in its middle.
 * The strip never resizes anything itself: it reads the current width through one callback and
 * hands proposals to the other, whose owner clamps, stores and lays out. Hover and drag state feed
 * the capsule's opacity, so each change of either queues a redraw.
 */
#include "MorvaneMac/UI/Window/PadResizeHandle.h"

#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PadResizeHandle::PadResizeHandle(std::function<double()> width, std::function<void(double, bool)> resize)
    : width_(std::move(width)), resize_(std::move(resize)) {
    PadDraw::identify(*this, "morvane-agent-resize", "Resize agent panel");
    set_cursor(Gdk::Cursor::create("ew-resize"));
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { hovering_ = true; queue_draw(); });
    motion->signal_leave().connect([this] { hovering_ = false; queue_draw(); });
    add_controller(motion);

    // Translation is measured from where the drag began, so the moving handle does not feed back.
    auto drag = Gtk::GestureDrag::create();
    drag->signal_drag_update().connect([this](double dx, double) {
        // Below one pixel a press is not yet a drag; once dragging, small offsets count too, so
        // the pointer can return to its start.
        if (!drag_.dragging() && std::abs(dx) < 1) return;
        // False applies the width at once, keeping the edge with the pointer.
        resize_(drag_.change(width_(), dx), false);
        queue_draw();
    });
    drag->signal_drag_end().connect([this](double, double) {
        drag_.end();
        queue_draw();
    });
    add_controller(drag);
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int presses, double, double) {
        // Exactly two, so a third quick press does not ask again.
        if (presses == 2) resize_(PadResizeDrag::doubleClickWidth, true);
    });
    add_controller(click);
}

void PadResizeHandle::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int&, int&) const {
    // No height is requested; the parent's allocation sets it.
    minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? int(PadResizeDrag::stripWidth) : 0;
}

void PadResizeHandle::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    double opacity = capsuleOpacity();
    if (opacity <= 0) return;
    float w = float(PadResizeDrag::capsuleWidth), h = float(PadResizeDrag::capsuleHeight);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT((float(get_width()) - w) / 2, (float(get_height()) - h) / 2, w, h);
    // A radius of half the width rounds the ends fully.
    PadDraw::appendRoundedFill(snapshotRef->gobj(), bounds, w / 2, StyleColor::white(opacity));
}

}  // namespace morvane
