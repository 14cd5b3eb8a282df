#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Mobile/MobileAgentGlow.h"

namespace morvane {

namespace {
double fraction(double v) { return v - std::floor(v); }
double clockNow() { return secondsSinceReferenceDate(std::chrono::system_clock::now()); }
double easeInOut(double u) { return u * u * (3 - 2 * u); }

MobileAgentGlow::Colour colourAt(double turn) {
    const auto& list = MobileAgentGlow::stillColours;
    double m = fraction(turn) * double(list.size() - 1);
    auto i = std::min(std::size_t(m), list.size() - 2);
    double f = m - double(i);
    const auto &a = list[i], &b = list[i + 1];
    return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f};
}
}  // namespace

PadRainbowRingGeometry::Outline PadRainbowRingGeometry::outline(const PadRainbowRingSpec& spec, double width, double height) {
    Outline o{};
    o.margin = spec.lineWidth * 0.5 + spec.blur * 2 + 2;
    const double inset = spec.edge == PadRainbowRingSpec::Edge::inside ? spec.lineWidth / 2 : 0;
    o.x = inset;
    o.y = inset;
    o.width = std::max(width - 2 * inset, 0.0);
    o.height = std::max(height - 2 * inset, 0.0);
    double r = spec.cornerRadius.value_or(std::min(width, height) / 2) - inset;
    o.radius = std::clamp(r, 0.0, std::min(o.width, o.height) / 2);
    return o;
}

double PadRainbowRingGeometry::turnDegrees(double clock) { return fraction(clock / 4) * 360; }

double PadRainbowRingGeometry::opacity(const PadRainbowRingSpec& spec, double clock, bool moving) {
    const double lo = spec.opacityLow, hi = spec.opacityHigh;
    if (!moving) return (lo + hi) / 2;
    if (hi <= lo) return lo;
    // A breath in over 1.3 s and out again, phased by the clock less one and a half breaths.
    double t = fraction((clock - 1.95) / 2.6) * 2.6;
    double u = t < 1.3 ? t / 1.3 : (2.6 - t) / 1.3;
    return lo + (hi - lo) * easeInOut(u);
}

PadRainbowRing::PadRainbowRing(PadRainbowRingSpec spec) : spec_(spec) {
    set_name("pad-rainbow-ring");
    set_can_target(false);
    set_can_focus(false);
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

PadRainbowRing::~PadRainbowRing() {
    if (tick_ && gobj()) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
}

void PadRainbowRing::configure(const PadRainbowRingSpec& spec) {
    if (spec == spec_) return;
    spec_ = spec;
    restart();
    queue_draw();
}

void PadRainbowRing::restart() {
    const bool moving = spec_.running && get_mapped();
    if (moving && !tick_) {
        tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(gobj()), +[](GtkWidget* w, GdkFrameClock*, gpointer) -> gboolean {
            gtk_widget_queue_draw(w);
            return G_SOURCE_CONTINUE;
        }, nullptr, nullptr);
    } else if (!moving && tick_) {
        gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
        tick_ = 0;
    }
}

void PadRainbowRing::on_map() {
    Gtk::Widget::on_map();
    restart();
}

void PadRainbowRing::on_unmap() {
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    Gtk::Widget::on_unmap();
}

void PadRainbowRing::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    minimum = natural = 0;
    mb = nb = -1;
}

void PadRainbowRing::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    const double w = get_width(), h = get_height();
    if (w <= 0 || h <= 0) return;
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const bool moving = tick_ != 0;
    const double clock = clockNow();
    const auto o = PadRainbowRingGeometry::outline(spec_, w, h);
    const double turn = moving ? PadRainbowRingGeometry::turnDegrees(clock) : 0;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(-o.margin), float(-o.margin), float(w + 2 * o.margin), float(h + 2 * o.margin));
    // The clip keeps a software renderer's blur to the ring's own area.
    gtk_snapshot_push_clip(snapshot, &bounds);
    gtk_snapshot_push_opacity(snapshot, PadRainbowRingGeometry::opacity(spec_, clock, moving));
    if (spec_.blur > 0) gtk_snapshot_push_blur(snapshot, spec_.blur);
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
    const double r = o.radius, x = o.x, y = o.y, rw = o.width, rh = o.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + rw - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + rw - r, y + rh - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + rh - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_tolerance(cr, 0.5);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    cairo_set_line_width(cr, spec_.lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Long straight edges are cut so the colour follows the angle along them too.
    const double cx = w / 2, cy = h / 2, step = 6;
    double px = 0, py = 0, sx = 0, sy = 0;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const auto type = flat->data[i].header.type;
        double ex = sx, ey = sy;
        if (type == CAIRO_PATH_MOVE_TO) {
            px = sx = flat->data[i + 1].point.x;
            py = sy = flat->data[i + 1].point.y;
            continue;
        }
        if (type == CAIRO_PATH_LINE_TO) {
            ex = flat->data[i + 1].point.x;
            ey = flat->data[i + 1].point.y;
        }
        const int pieces = std::max(1, int(std::ceil(std::hypot(ex - px, ey - py) / step)));
        for (int k = 0; k < pieces; ++k) {
            double ax = px + (ex - px) * k / pieces, ay = py + (ey - py) * k / pieces;
            double bx = px + (ex - px) * (k + 1) / pieces, by = py + (ey - py) * (k + 1) / pieces;
            // Angle zero points up and grows clockwise, as the conic gradient's does.
            double angle = std::atan2((ax + bx) / 2 - cx, -((ay + by) / 2 - cy)) * 180 / M_PI;
            auto c = colourAt((angle - turn) / 360);
            cairo_set_source_rgb(cr, c.red, c.green, c.blue);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_stroke(cr);
        }
        px = ex;
        py = ey;
    }
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    if (spec_.blur > 0) gtk_snapshot_pop(snapshot);
    gtk_snapshot_pop(snapshot);
    gtk_snapshot_pop(snapshot);
}

}  // namespace morvane
