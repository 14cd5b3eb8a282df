/*
 * Brings a box in with a fade, a shift and a scale driven by the time since a start moment. Each
 * frame, step() turns the time into the three drawing values, and snapshot_vfunc applies them
 * without touching layout. A set start_ means the arrival is still running; clearing it ends the
 * frame callback, which runs only while the box is mapped.
 */
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileArrival.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtk/gtk.h>
#include <gtkmm/snapshot.h>

#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

namespace {
constexpr double fadeSeconds = 0.25;
}

// Step response of an underdamped spring: 0 at the start, settling at 1, and able to swing past
// it. Damping is clamped below 1 because wd would otherwise be zero and is divided by.
double MorvaneArrivalMotion::spring(double t) const {
    if (t <= 0) return 0;
    const double w0 = 2 * std::numbers::pi / response;
    const double z = std::clamp(damping, 0.01, 0.999);
    const double wd = w0 * std::sqrt(1 - z * z);
    return 1 - std::exp(-z * w0 * t) * (std::cos(wd * t) + z * w0 / wd * std::sin(wd * t));
}

double MorvaneArrivalMotion::settles() const {
    // Until what is left of the swing is under a thousandth.
    return std::log(1000.0) / (std::clamp(damping, 0.01, 0.999) * 2 * std::numbers::pi / response);
}

double MorvaneArrivalMotion::easeOut(double f) {
    // The cubic curve (0, 0), (0, 0), (0.58, 1), (1, 1), solved for x = f.
    f = std::clamp(f, 0.0, 1.0);
    // Newton's method from u = f; half the time gives about 0.68 of the way.
    double u = f;
    for (int i = 0; i < 8; ++i) {
        double x = 3 * (1 - u) * u * u * 0.58 + u * u * u;
        double dx = 6 * (1 - u) * u * 0.58 - 3 * u * u * 0.58 + 3 * u * u;
        // At f = 0 the slope is zero, and dividing would give NaN.
        if (std::abs(dx) < 1e-9) break;
        u = std::clamp(u - (x - f) / dx, 0.0, 1.0);
    }
    return 3 * (1 - u) * u * u + u * u * u;
}

MorvaneArrivingBox::MorvaneArrivingBox(Gtk::Orientation orientation, int spacing, MorvaneArrivalMotion motion)
    : Gtk::Box(orientation, spacing), motion_(motion), reduceMotion_(!PadAppearance::shared().animations()) {}

MorvaneArrivingBox::~MorvaneArrivingBox() { stopTicking(); }

// The start is in monotonic microseconds, the frame clock's scale; without one the box is at rest
// at once. A start long past settles in this first step, so no ticking begins.
void MorvaneArrivingBox::arrive(std::optional<std::int64_t> start) {
    start_ = start;
    step(g_get_monotonic_time());
    if (get_mapped()) startTicking();
}

void MorvaneArrivingBox::step(std::int64_t now) {
    if (!start_) {
        opacity_ = 1, offset_ = 0, scale_ = 1;
        return;
    }
    const double t = double(now - *start_) / 1e6;
    if (reduceMotion_) {
        opacity_ = t >= fadeSeconds ? 1 : MorvaneArrivalMotion::easeOut(t / fadeSeconds);
        offset_ = 0, scale_ = 1;
        if (t >= fadeSeconds) start_.reset();
        return;
    }
    if (t >= motion_.settles()) {
        start_.reset();
        opacity_ = 1, offset_ = 0, scale_ = 1;
        return;
    }
    const double x = motion_.spring(t);
    opacity_ = std::clamp(x, 0.0, 1.0);
    // Only opacity is clamped. At x = 1.05 an offset of 20 becomes -1, which shows the overshoot.
    offset_ = motion_.offset * (1 - x);
    scale_ = motion_.scale + (1 - motion_.scale) * x;
}

void MorvaneArrivingBox::on_map() {
    Gtk::Box::on_map();
    startTicking();
}

void MorvaneArrivingBox::startTicking() {
    if (!start_ || tick_) return;
    tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(gobj()), +[](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
        auto* box = static_cast<MorvaneArrivingBox*>(data);
        box->step(gdk_frame_clock_get_frame_time(clock));
        box->queue_draw();
        if (box->start_) return G_SOURCE_CONTINUE;
        // GTK drops the callback on return, so the id is cleared to keep stopTicking from removing
        // it again.
        box->tick_ = 0;
        return G_SOURCE_REMOVE;
    }, this, nullptr);
}

void MorvaneArrivingBox::on_unmap() {
    stopTicking();
    Gtk::Box::on_unmap();
}

void MorvaneArrivingBox::stopTicking() {
    // The callback holds a bare pointer to the box, so it must not outlive it.
    if (tick_ && gobj()) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
}

void MorvaneArrivingBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    if (opacity_ >= 1 && offset_ == 0 && scale_ == 1) {
        Gtk::Box::snapshot_vfunc(snapshotRef);
        return;
    }
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const float width = float(get_width()), height = float(get_height());
    gtk_snapshot_push_opacity(snapshot, std::clamp(opacity_, 0.0, 1.0));
    gtk_snapshot_save(snapshot);
    graphene_point_t anchor = GRAPHENE_POINT_INIT(width / 2, motion_.anchorTop ? 0.0f : height / 2);
    gtk_snapshot_translate(snapshot, &anchor);
    gtk_snapshot_scale(snapshot, float(scale_), float(scale_));
    // The shift happens inside the scale: an offset of 20 at scale 0.9 moves the box 18 pixels.
    graphene_point_t back = GRAPHENE_POINT_INIT(-width / 2, (motion_.anchorTop ? 0.0f : -height / 2) + float(offset_));
    gtk_snapshot_translate(snapshot, &back);
    Gtk::Box::snapshot_vfunc(snapshotRef);
    gtk_snapshot_restore(snapshot);
    gtk_snapshot_pop(snapshot);
}

}  // namespace morvane
