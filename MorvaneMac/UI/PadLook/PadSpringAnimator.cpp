/*
 * Moves a value towards a target with a spring, stepped by a tick on the host widget. animate()
 * either jumps there and reports one frame, or sets the target and lets onTick() step and report
 * until the spring rests. A new target during a run bends the motion under the same tick.
 */
#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

PadSpringAnimator::PadSpringAnimator(Gtk::Widget& host, double value, std::function<void()> frame)
    : host_(host), spring_(value), frame_(std::move(frame)) {}

PadSpringAnimator::~PadSpringAnimator() {
    // A host GTK has disposed first took its tick callbacks with it.
    if (tick_ && host_.gobj()) gtk_widget_remove_tick_callback(host_.gobj(), tick_);
}

void PadSpringAnimator::animate(double target, Spring::Parameters parameters, bool animated) {
    if (target == spring_.target() && (tick_ || spring_.settled())) return;
    spring_.setParameters(parameters);
    if (!animated || !PadAppearance::shared().animations() || !host_.get_mapped()) {
        if (tick_) gtk_widget_remove_tick_callback(host_.gobj(), tick_);
        tick_ = 0;
        spring_.snap(target);
        frame_();
        return;
    }
    spring_.setTarget(target);
    if (!tick_) {
        // Zero marks a first frame with no earlier time, which onTick() counts as 1/60 s.
        last_ = 0;
        tick_ = gtk_widget_add_tick_callback(host_.gobj(), &PadSpringAnimator::onTick, this, nullptr);
    }
}

gboolean PadSpringAnimator::onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
    auto* self = static_cast<PadSpringAnimator*>(data);
    gint64 now = gdk_frame_clock_get_frame_time(clock);
    double dt = self->last_ ? double(now - self->last_) / 1e6 : 1.0 / 60;
    self->last_ = now;
    bool moving = self->spring_.step(dt);
    self->frame_();
    if (moving) return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE drops the tick, so its id is cleared for the destructor and the
    // next animate().
    self->tick_ = 0;
    return G_SOURCE_REMOVE;
}

}  // namespace morvane
