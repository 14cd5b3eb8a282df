/*
 * Draws a rainbow band round a widget's rounded edge and keeps it turning and breathing. The
 * geometry functions are pure: they turn a spec, a size and a clock time into an outline, an angle
 * and an opacity. Mapping the widget or configuring it leads to restart(), which holds a frame
 * tick only while the ring is both running and mapped, and each tick just asks for a redraw. The
 * snapshot prepares the costly picture once per shape and then appends it each frame with a new
 * turn and opacity.
 */
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "MorvaneCore/Agent/MobileAgentGlow.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneMac/UI/PadLook/PadTurningLight.h"

namespace morvane {

namespace {
// Flooring keeps the result from 0 up to 1 for negative values too: -0.25 gives 0.75.
double fraction(double v) { return v - std::floor(v); }
double clockNow() { return secondsSinceReferenceDate(std::chrono::system_clock::now()); }
double easeInOut(double u) { return u * u * (3 - 2 * u); }

// Blends neighbouring colours along the list, whose ends stand for the start and end of a turn.
// With five colours, turn 0.3 gives m = 1.2, so colour 1 counts for 80% and colour 2 for 20%.
// Capping i at size - 2 keeps i + 1 inside the list.
MobileAgentGlow::Colour colourAt(double turn) {
    const auto& list = MobileAgentGlow::stillColours;
    double m = fraction(turn) * double(list.size() - 1);
    auto i = std::min(std::size_t(m), list.size() - 2);
    double f = m - double(i);
    const auto &a = list[i], &b = list[i + 1];
    return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f};
}
// The rainbow round one turn from its start, shared by every ring.
const PadTurningLight::Colours& colours() {
    static const PadTurningLight::Colours list = [] {
        PadTurningLight::Colours made{};
        for (int i = 0; i < PadTurningLight::steps; ++i) {
            // Each step takes the colour at its middle, hence the added half.
            const auto c = colourAt((i + 0.5) / PadTurningLight::steps);
            made[std::size_t(i)] = {float(c.red), float(c.green), float(c.blue)};
        }
        return made;
    }();
    return list;
}
}  // namespace

PadRainbowRingGeometry::Outline PadRainbowRingGeometry::outline(const PadRainbowRingSpec& spec, double width, double height) {
    Outline o{};
    // Half the stroke and twice the blur, with 2 to spare: a line of 2 with blur 3 reaches 9 past
    // the view.
    o.margin = spec.lineWidth * 0.5 + spec.blur * 2 + 2;
    // An inside ring moves its centre line in by half the stroke, so the stroke's outer side meets
    // the view's edge. In a 100 by 40 view with a line of 2 the centre line is 98 by 38, with a
    // default radius of 20 - 1 = 19.
    const double inset = spec.edge == PadRainbowRingSpec::Edge::inside ? spec.lineWidth / 2 : 0;
    o.x = inset;
    o.y = inset;
    o.width = std::max(width - 2 * inset, 0.0);
    o.height = std::max(height - 2 * inset, 0.0);
    double r = spec.cornerRadius.value_or(std::min(width, height) / 2) - inset;
    o.radius = std::clamp(r, 0.0, std::min(o.width, o.height) / 2);
    return o;
}

// At clock 5 the ring is 1.25 turns on, which gives 90 degrees.
double PadRainbowRingGeometry::turnDegrees(double clock) { return fraction(clock / 4) * 360; }

double PadRainbowRingGeometry::opacity(const PadRainbowRingSpec& spec, double clock, bool moving) {
    const double lo = spec.opacityLow, hi = spec.opacityHigh;
    if (!moving) return (lo + hi) / 2;
    if (hi <= lo) return lo;
    // A breath in over 1.3 s and out again, phased by the clock less one and a half breaths.
    double t = fraction((clock - 1.95) / 2.6) * 2.6;
    // A triangle from 0 to 1 and back: clock 1.95 gives t = 0 and the low opacity, clock 3.25
    // gives t = 1.3 and the high one.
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

// Brings the tick in line with the spec and the mapped state. Calling it again with nothing
// changed neither adds a second tick nor removes one twice, since tick_ is 0 exactly when none is
// installed.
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
    // The base class goes first, as restart() needs get_mapped() to be true already.
    Gtk::Widget::on_map();
    restart();
}

void PadRainbowRing::on_unmap() {
    // The widget still counts as mapped here, so restart() would keep the tick; it is removed
    // directly.
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    Gtk::Widget::on_unmap();
}

void PadRainbowRing::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    // The ring asks for no room and draws in whatever size its parent gives it.
    minimum = natural = 0;
    mb = nb = -1;
}

void PadRainbowRing::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    const int w = get_width(), h = get_height();
    if (w <= 0 || h <= 0) return;
    const bool moving = tick_ != 0;
    const double clock = clockNow();
    const double opacity = PadRainbowRingGeometry::opacity(spec_, clock, moving);
    if (opacity <= 0.001) return;
    // Opacity, addsLight and running are left out, as changing them needs no new picture.
    const Drawn drawn{w, h, get_scale_factor(), spec_.cornerRadius, spec_.lineWidth, spec_.blur, spec_.edge};
    if (!light_ || drawnFor_ != drawn) {
        drawnFor_ = drawn;
        if (!light_) light_ = std::make_unique<PadTurningLight>();
        const auto o = PadRainbowRingGeometry::outline(spec_, w, h);
        PadTurningLight::Picture picture;
        picture.x = picture.y = -o.margin;
        picture.width = w + 2 * o.margin;
        picture.height = h + 2 * o.margin;
        picture.scale = drawn.scale;
        picture.blur = spec_.blur;
        picture.centreX = w / 2.0;
        picture.centreY = h / 2.0;
        picture.zeroTurn = 0.75;  // the colours start straight up
        // The outline and line width are captured by value, so the drawing does not depend on
        // later changes to spec_.
        picture.light = [o, lineWidth = spec_.lineWidth](cairo_t* cr) {
            const double r = o.radius, x = o.x, y = o.y, rw = o.width, rh = o.height;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + rw - r, y + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x + rw - r, y + rh - r, r, 0, M_PI / 2);
            cairo_arc(cr, x + r, y + rh - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_line_width(cr, lineWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        };
        light_->prepare(picture, colours());
    }
    const double turn = moving ? PadRainbowRingGeometry::turnDegrees(clock) / 360 : 0;
    light_->append(snapshotRef->gobj(), turn, opacity, spec_.addsLight);
}

}  // namespace morvane
