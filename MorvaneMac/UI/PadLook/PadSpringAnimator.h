#pragma once
#include <functional>

#include <gtkmm.h>

#include "MorvaneCore/Style/Spring.h"

namespace morvane {

// Drives a spring from a widget's frame clock and calls back on every frame it moves.
// With animations off on the desktop, or when no animation is asked, it jumps to the target.
class PadSpringAnimator {
public:
    PadSpringAnimator(Gtk::Widget& host, double value, std::function<void()> frame);
    ~PadSpringAnimator();
    PadSpringAnimator(const PadSpringAnimator&) = delete;
    PadSpringAnimator& operator=(const PadSpringAnimator&) = delete;

    void animate(double target, Spring::Parameters parameters, bool animated = true);
    double value() const { return spring_.value(); }
    double target() const { return spring_.target(); }
    bool moving() const { return tick_ != 0; }

private:
    static gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer data);
    Gtk::Widget& host_;
    Spring spring_;
    std::function<void()> frame_;
    guint tick_ = 0;
    gint64 last_ = 0;
};

}  // namespace morvane
