/*
 * Holds one child and scales the width it asks for by a spring's value. reveal() sets the target,
 * each spring frame queues a resize, and measuring then reads the new value while allocation still
 * gives the child its full width. The hidden overflow cuts off the rest.
 */
#include "MorvaneMac/UI/PadLook/PadSpringReveal.h"

#include <algorithm>
#include <cmath>

namespace morvane {

PadSpringReveal::PadSpringReveal(Spring::Parameters spring) : Glib::ObjectBase("PadSpringReveal"), spring_(spring) {
    set_overflow(Gtk::Overflow::HIDDEN);
    animator_ = std::make_unique<PadSpringAnimator>(*this, 0.0, [this] {
        // A child at almost no width is hidden altogether, so it neither draws nor takes input.
        if (child_) child_->set_child_visible(animator_ && animator_->value() > 0.001);
        queue_resize();
    });
    // A managed reveal is disposed by GTK before its C++ side goes: the child leaves then.
    disposed_ = signal_destroy().connect([this] { release(); });
}

PadSpringReveal::~PadSpringReveal() {
    disposed_.disconnect();
    release();
}

// Runs from the destroy signal and again from the destructor; clearing child_ keeps the second run
// from unparenting twice.
void PadSpringReveal::release() {
    if (!gobj()) return;
    animator_.reset();
    if (child_) child_->unparent();
    child_ = nullptr;
}

void PadSpringReveal::setChild(Gtk::Widget& child) {
    if (child_) child_->unparent();
    child_ = &child;
    child_->set_parent(*this);
    child_->set_child_visible(progress() > 0.001);
    queue_resize();
}

void PadSpringReveal::unsetChild() {
    if (child_) child_->unparent();
    child_ = nullptr;
    queue_resize();
}

void PadSpringReveal::reveal(bool shown) {
    shown_ = shown;
    // Shown at once, ahead of the first spring frame.
    if (shown && child_) child_->set_child_visible(true);
    animator_->animate(shown ? 1 : 0, spring_);
}

void PadSpringReveal::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    minimum = natural = 0;
    if (!child_ || !child_->get_visible()) return;
    // The height is asked for without a width, so it stays the same while the width grows.
    child_->measure(orientation, orientation == Gtk::Orientation::VERTICAL ? -1 : forSize, minimum, natural, mb, nb);
    mb = nb = -1;
    if (orientation != Gtk::Orientation::HORIZONTAL) return;
    // The clamp keeps a spring that overshoots from asking for more than the natural width. A
    // child 240 wide at 0.25 asks for 60.
    const double p = std::clamp(animator_ ? animator_->value() : 0.0, 0.0, 1.0);
    minimum = natural = int(std::lround(natural * p));
}

void PadSpringReveal::size_allocate_vfunc(int width, int height, int) {
    if (!child_ || !child_->get_visible()) return;
    int minimum = 0, natural = 0, mb = -1, nb = -1;
    child_->measure(Gtk::Orientation::HORIZONTAL, height, minimum, natural, mb, nb);
    const int full = std::max(natural, width);
    // The child keeps its own width and stands at the leading edge of what shows of it.
    child_->size_allocate(Gtk::Allocation(0, 0, full, height), -1);
}

}  // namespace morvane
