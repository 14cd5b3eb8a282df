#include "MorvaneMac/UI/PadLook/PadEdgeSlide.h"

#include <algorithm>

namespace morvane {

PadEdgeSlide::PadEdgeSlide(Gtk::Widget& child, double inset) : Glib::ObjectBase("PadEdgeSlide"), child_(&child), inset_(inset) {
    child_->set_parent(*this);
    child_->set_child_visible(false);
    set_can_target(false);
    animator_ = std::make_unique<PadSpringAnimator>(*this, 0.0, [this] { frame(); });
    // A managed slide is disposed by GTK before its C++ side goes: the child leaves then.
    disposed_ = signal_destroy().connect([this] { release(); });
}

PadEdgeSlide::~PadEdgeSlide() {
    disposed_.disconnect();
    release();
}

void PadEdgeSlide::release() {
    if (!gobj()) return;
    animator_.reset();
    if (child_) child_->unparent();
    child_ = nullptr;
}

void PadEdgeSlide::reveal(bool shown) {
    if (shown == shown_ && animator_ && animator_->target() == (shown ? 1 : 0)) return;
    shown_ = shown;
    // Only a shown bar takes clicks; one leaving lets them through to the page.
    set_can_target(shown);
    if (shown && child_) child_->set_child_visible(true);
    animator_->animate(shown ? 1 : 0, Spring::panels);
}

double PadEdgeSlide::lift() const {
    const double p = std::clamp(progress(), 0.0, 1.0);
    return (1 - p) * (inset_ + double(get_height()));
}

void PadEdgeSlide::frame() {
    if (!child_) return;
    const double p = std::clamp(progress(), 0.0, 1.0);
    child_->set_child_visible(shown_ || p > 0.001);
    child_->set_opacity(p);
    queue_allocate();
}

void PadEdgeSlide::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    minimum = natural = 0;
    if (!child_ || !child_->get_visible()) return;
    child_->measure(orientation, forSize, minimum, natural, mb, nb);
}

void PadEdgeSlide::size_allocate_vfunc(int width, int height, int baseline) {
    if (!child_ || !child_->get_visible()) return;
    graphene_point_t at = GRAPHENE_POINT_INIT(0.f, float(-lift()));
    GskTransform* transform = gsk_transform_translate(nullptr, &at);
    // The transform passes to the child, which owns it from here.
    gtk_widget_allocate(child_->gobj(), width, height, baseline, transform);
}

}  // namespace morvane
