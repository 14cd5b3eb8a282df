/*
 * Turns the agent's state into three opacities, for the comet, the amber outline and the still
 * ring, and paints those above 0.001 as strokes along a rounded rectangle. update() stores the
 * inputs, show() aims the fades, and restart() asks for frames only as long as something changes.
 * snapshot_vfunc() then reads the fades at the current time, lets RoundedLap cut each stretch into
 * straight pieces and corner arcs, and passes them to Strokes. Straight pieces are painted at once
 * but arcs only in flush(), so a group must be flushed before strokes that should lie over its
 * corners.
 */
#include "MorvaneMac/UI/PadLook/PadAgentComet.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

namespace {

using GlowState = MobileAgentGlow::State;
using Colour = MobileAgentGlow::Colour;

// Fades and pulses are timed in seconds on this clock, which a change of the system time does not
// disturb; clockNow() gives only the comet's position.
double monotonicNow() { return double(g_get_monotonic_time()) / 1e6; }
double clockNow() { return secondsSinceReferenceDate(std::chrono::system_clock::now()); }
// Cubic ease: fast at first, slow at the end. Half the time gives 1 - 0.5³ = 0.875 of the way, and
// the clamp holds the end value once the time is over.
double easeOut(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return 1 - (1 - u) * (1 - u) * (1 - u);
}

// Strokes collected for one frame: straight pieces become rectangles at once, arcs wait for
// their corner's drawing, so each corner costs one small picture whatever the layers.
// Group opacities multiply into each stroke's alpha: the strokes barely overlap, and a group
// opacity would cost an offscreen picture of the whole card on every frame.
struct Strokes {
    GtkSnapshot* snapshot;
    // Read when stroke() is called, not in flush(), so it may change between strokes while arcs
    // are still waiting.
    double opacity = 1;
    struct Arc {
        RoundedLap::Piece piece;
        double width;
        Colour colour;
        double alpha;
    };
    std::vector<Arc> corners[4];

    void stroke(const RoundedLap& lap, double from, double to, double width, const Colour& colour, double alpha) {
        alpha *= opacity;
        if (alpha <= 0.001 || to <= from) return;
        lap.pieces(from, to, [&](const RoundedLap::Piece& p) {
            if (p.arc) {
                corners[p.corner].push_back({p, width, colour, alpha});
                return;
            }
            // The rectangle is centred on the line: a top edge at y = 2 with width 4 covers y from
            // 0 to 4.
            const double x = std::min(p.x0, p.x1), y = std::min(p.y0, p.y1);
            const bool across = std::abs(p.y1 - p.y0) < 1e-9;
            graphene_rect_t r = across ? GRAPHENE_RECT_INIT(float(x), float(y - width / 2), float(std::abs(p.x1 - p.x0)), float(width))
                                       : GRAPHENE_RECT_INIT(float(x - width / 2), float(y), float(width), float(std::abs(p.y1 - p.y0)));
            GdkRGBA c{float(colour.red), float(colour.green), float(colour.blue), float(alpha)};
            gtk_snapshot_append_color(snapshot, &c, &r);
        });
    }
    void flush() {
        for (auto& list : corners) {
            if (list.empty()) continue;
            double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
            for (const auto& a : list) {
                // The picture covers the corner's whole circle, half the stroke and one unit for
                // soft edges; anything outside these bounds would be clipped.
                double reach = a.piece.r + a.width / 2 + 1;
                x1 = std::min(x1, a.piece.cx - reach);
                y1 = std::min(y1, a.piece.cy - reach);
                x2 = std::max(x2, a.piece.cx + reach);
                y2 = std::max(y2, a.piece.cy + reach);
            }
            graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(x1), float(y1), float(x2 - x1), float(y2 - y1));
            cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
            // Butt caps end each arc exactly where the next piece begins, so translucent
            // neighbours do not overlap and show darker joints.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            for (const auto& a : list) {
                cairo_new_path(cr);
                cairo_arc(cr, a.piece.cx, a.piece.cy, a.piece.r, a.piece.a0, a.piece.a1);
                cairo_set_line_width(cr, a.width);
                cairo_set_source_rgba(cr, a.colour.red, a.colour.green, a.colour.blue, a.alpha);
                cairo_stroke(cr);
            }
            cairo_destroy(cr);
            list.clear();
        }
    }
};

// The radius shrinks with the inset, which keeps the corners concentric: radius 14 at inset 2
// becomes 12. It is also held to half the shorter side, and a widget smaller than its insets gives
// an empty lap instead of negative sizes.
RoundedLap lapAt(double width, double height, double cornerRadius, double inset) {
    double w = std::max(width - 2 * inset, 0.0), h = std::max(height - 2 * inset, 0.0);
    double r = std::clamp(cornerRadius - inset, 0.0, std::min(w, h) / 2);
    return RoundedLap(inset, inset, w, h, r);
}

}  // namespace

RoundedLap::RoundedLap(double x, double y, double width, double height, double radius) : x_(x), y_(y), w_(width), h_(height), r_(radius) {
    const double arc = M_PI / 2 * r_;
    const double across = std::max(w_ - 2 * r_, 0.0), down = std::max(h_ - 2 * r_, 0.0);
    // Even entries are edges and odd ones corners; pieces() relies on that order. A 100 by 60 lap
    // with radius 10 has edges of 80 and 40 and arcs of about 15.7, about 302.8 in all.
    const double lengths[8] = {across, arc, down, arc, across, arc, down, arc};
    length_ = 0;
    for (int i = 0; i < 8; ++i) length_ += (edges_[i] = lengths[i]);
}

void RoundedLap::pieces(double from, double to, const std::function<void(const Piece&)>& each) const {
    if (length_ <= 0 || to <= from) return;
    // Whole laps are taken off both ends by the same amount, so the start falls in the first lap
    // and the end may run past it: 1.9 to 2.2 becomes 0.9 to 1.2, and -0.1 to 0.2 gives the same
    // stretch.
    const double lap = std::floor(from);
    double a = (from - lap) * length_, b = (to - lap) * length_;
    // Corner centres and the angle each quarter arc starts at (clockwise on screen).
    const double cx[4] = {x_ + w_ - r_, x_ + w_ - r_, x_ + r_, x_ + r_}, cy[4] = {y_ + r_, y_ + h_ - r_, y_ + h_ - r_, y_ + r_};
    const double start[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
    double at = 0;
    // Walks the eight parts in turn, with `at` the length covered so far, and goes round again
    // when the stretch crosses the start.
    for (int round = 0; at < b; ++round) {
        for (int i = 0; i < 8 && at < b; ++i) {
            const double len = edges_[i], s = std::max(a, at), e = std::min(b, at + len);
            // Parts of no length, such as the corners of a square-cornered lap, are skipped, which
            // also keeps the divisions below away from zero.
            if (e > s && len > 0) {
                const double u0 = (s - at) / len, u1 = (e - at) / len;
                Piece p{};
                if (i % 2) {
                    p.arc = true;
                    p.corner = i / 2;
                    p.cx = cx[p.corner];
                    p.cy = cy[p.corner];
                    p.r = r_;
                    p.a0 = start[p.corner] + u0 * M_PI / 2;
                    p.a1 = start[p.corner] + u1 * M_PI / 2;
                } else {
                    // Edge i/2: top left to right, right down, bottom right to left, left up.
                    double sx = 0, sy = 0, ex = 0, ey = 0;
                    switch (i / 2) {
                    case 0: sx = x_ + r_, sy = y_, ex = x_ + w_ - r_, ey = y_; break;
                    case 1: sx = x_ + w_, sy = y_ + r_, ex = x_ + w_, ey = y_ + h_ - r_; break;
                    case 2: sx = x_ + w_ - r_, sy = y_ + h_, ex = x_ + r_, ey = y_ + h_; break;
                    default: sx = x_, sy = y_ + h_ - r_, ex = x_, ey = y_ + r_; break;
                    }
                    p.x0 = sx + (ex - sx) * u0;
                    p.y0 = sy + (ey - sy) * u0;
                    p.x1 = sx + (ex - sx) * u1;
                    p.y1 = sy + (ey - sy) * u1;
                }
                each(p);
            }
            at += len;
        }
        // Ends the walk after four laps, however large `to` is.
        if (round > 2) break;
    }
}

RoundedLap::Place RoundedLap::at(double fraction) const {
    // Kept when the walk yields no piece, as on an empty lap: the start of the top edge, heading
    // right.
    Place place{x_ + r_, y_, 1, 0};
    const double target = fraction - std::floor(fraction);
    // The end of the walk from the start to the fraction is the place.
    pieces(0, std::max(target, 1e-12), [&](const Piece& p) {
        if (p.arc) {
            place = {p.cx + p.r * std::cos(p.a1), p.cy + p.r * std::sin(p.a1), -std::sin(p.a1), std::cos(p.a1)};
            return;
        }
        const double len = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
        if (len > 0) place = {p.x1, p.y1, (p.x1 - p.x0) / len, (p.y1 - p.y0) / len};
    });
    return place;
}

double PadAgentComet::Fade::at(double now) const {
    if (duration <= 0) return to;
    return from + (to - from) * easeOut((now - start) / duration);
}

void PadAgentComet::Fade::go(double now, double target, double seconds) {
    // Starts from the opacity shown now, so a change in mid-fade does not jump. This must be read
    // before the other fields are overwritten.
    from = at(now);
    to = target;
    start = now;
    duration = seconds;
    // Nothing to animate: settles on the target at once, so moving() does not ask for frames.
    if (seconds <= 0 || from == target) {
        from = target;
        duration = 0;
    }
}

PadAgentComet::PadAgentComet() {
    set_name("pad-agent-outline");
    // Clicks pass through to the widgets beneath the outline, and the state set below hides it
    // from assistive technology.
    set_can_target(false);
    set_can_focus(false);
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

PadAgentComet::~PadAgentComet() {
    // The callback holds a bare pointer to this object, so it must not outlive it.
    if (tick_ && gobj()) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
}

double PadAgentComet::contentOpacity() const { return content_.at(monotonicNow()); }
double PadAgentComet::amberOpacity() const { return amber_.at(monotonicNow()); }
double PadAgentComet::stillOpacity() const { return still_.at(monotonicNow()); }
bool PadAgentComet::pulsing() const { return pulseStart_ >= 0 && monotonicNow() - pulseStart_ < MobileAgentGlow::actingPulse; }

void PadAgentComet::update(MobileAgentGlow::State state, bool dark, bool reduceMotion, long actions, double cornerRadius) {
    bool showNeeded = true, brighten = false;
    // These comparisons need the old values, so they come before the fields are stored. The first
    // call shows its state without a pulse.
    if (configured_) {
        showNeeded = dark != dark_ || reduceMotion != reduceMotion_ || state != state_;
        // Only a count that grows while the agent was and stays thinking pulses; going from 3 to 5
        // in one call gives one pulse, and a lower count is just stored.
        brighten = !reduceMotion && state == GlowState::thinking && state_ == GlowState::thinking && actions > actions_;
    }
    configured_ = true;
    dark_ = dark;
    reduceMotion_ = reduceMotion;
    actions_ = actions;
    if (cornerRadius != cornerRadius_) cornerRadius_ = cornerRadius;
    const MobileAgentGlow::State previous = state_;
    state_ = state;
    if (showNeeded) show(previous);
    if (brighten) pulseStart_ = monotonicNow();
    // Comes after the fades and the pulse are set, because needsFrames() decides from them.
    restart();
    queue_draw();
}

void PadAgentComet::show(MobileAgentGlow::State previous) {
    const double now = monotonicNow();
    if (state_ == GlowState::done) {
        const bool fades = MobileAgentGlow::fadesOut(visibleState_, GlowState::done);
        // The run's picture was the comet, or the ring with reduced motion, so that one fades out.
        // It is first cut to 0, and only a state that fadesOut() accepts restarts it from full
        // opacity.
        Fade& fading = reduceMotion_ ? still_ : content_;
        fading.go(now, 0, 0);
        if (fades) fading = Fade{1, 0, now, MobileAgentGlow::doneFade};
        amber_.go(now, 0, MobileAgentGlow::needsYouFade);
        visibleState_ = state_;
        return;
    }
    double content = 0, amber = 0, still = 0;
    // Only entering or leaving needsYou crossfades the comet and amber; other changes are
    // immediate, such as off to thinking. The still ring switches at once in either case.
    const double duration = previous == GlowState::needsYou ? MobileAgentGlow::needsYouFade : 0;
    switch (state_) {
    case GlowState::needsYou: amber = 1; break;
    case GlowState::thinking:
        content = reduceMotion_ ? 0 : 1;
        still = reduceMotion_ ? 1 : 0;
        break;
    default: break;
    }
    const double d = state_ == GlowState::needsYou ? MobileAgentGlow::needsYouFade : duration;
    content_.go(now, content, d);
    amber_.go(now, amber, d);
    still_.go(now, still, 0);
    visibleState_ = state_;
}

bool PadAgentComet::moves() const { return MobileAgentGlow::moves(state_, reduceMotion_) && get_mapped(); }

bool PadAgentComet::needsFrames(double now) const {
    if (content_.moving(now) || amber_.moving(now) || still_.moving(now)) return true;
    if (pulseStart_ >= 0 && now - pulseStart_ < MobileAgentGlow::actingPulse) return true;
    // A steady amber outline or still ring needs no frames; a visible comet that moves needs them
    // continuously.
    return moves() && content_.at(now) > 0.001;
}

void PadAgentComet::restart() {
    // A running callback is left alone, so there is at most one.
    if (tick_ || !get_mapped() || !needsFrames(monotonicNow())) return;
    tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(gobj()), +[](GtkWidget* w, GdkFrameClock*, gpointer data) -> gboolean {
        auto* self = static_cast<PadAgentComet*>(data);
        // Drawing is queued before the check, so the last frame paints the settled opacity.
        gtk_widget_queue_draw(w);
        if (self->needsFrames(monotonicNow())) return G_SOURCE_CONTINUE;
        // GTK drops the callback on G_SOURCE_REMOVE; clearing the id lets restart() add a new one
        // and keeps on_unmap() from removing a dead one.
        self->tick_ = 0;
        return G_SOURCE_REMOVE;
    }, this, nullptr);
}

void PadAgentComet::on_map() {
    // The base class comes first: restart() does nothing until the widget is mapped.
    Gtk::Widget::on_map();
    restart();
}

void PadAgentComet::on_unmap() {
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    Gtk::Widget::on_unmap();
}

void PadAgentComet::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    // Asks for no room of its own, so the outline takes whatever size its parent gives it; -1
    // means no baseline.
    minimum = natural = 0;
    mb = nb = -1;
}

void PadAgentComet::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    namespace G = MobileAgentGlow;
    const double w = get_width(), h = get_height();
    if (w <= 0 || h <= 0) return;
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const double now = monotonicNow();
    Strokes strokes{snapshot, 1, {}};

    if (const double content = content_.at(now); content > 0.001) {
        const bool moving = moves();
        const double head = moving ? G::head(clockNow()) : 0;
        // One lap is added so the tail behind the head does not normally go below 0; pieces()
        // takes whole laps off again.
        const double c = 1 + head;
        strokes.opacity = content;
        const auto track = G::track(dark_);
        strokes.stroke(lapAt(w, h, cornerRadius_, track.inset), 0, 1, track.width, track.colour, track.opacity);
        const RoundedLap lap = lapAt(w, h, cornerRadius_, G::arcInset);
        // The halo, brightened for a moment when the agent acts.
        double glow = G::glowOpacity(dark_);
        if (pulseStart_ >= 0 && now - pulseStart_ < G::actingPulse) {
            const double u = (now - pulseStart_) / G::actingPulse, peak = G::actingGlowOpacity(dark_);
            // Over the pulse's length the halo rises for the first fifth, holds its peak until 0.6
            // and falls back by the end: at u = 0.1 it is halfway up, at 0.8 halfway down.
            glow = u < 0.2 ? glow + (peak - glow) * u / 0.2 : u < 0.6 ? peak : peak + (glow - peak) * (u - 0.6) / 0.4;
        }
        strokes.opacity = content * glow;
        for (std::size_t i = 0; i < G::glowLayers.size(); ++i) {
            const auto& layer = G::glowLayers[i];
            // Position 1 along the arc falls on the head and position 0 lies arcFraction of a lap
            // behind it.
            for (const auto& s : G::segments(G::segmentCount, G::glowShift[i]))
                strokes.stroke(lap, c - (1 - s.from) * G::arcFraction, c - (1 - s.to) * G::arcFraction, layer.width, s.colour,
                               layer.opacity * s.opacity);
        }
        // Puts the halo's corners down before the bright line, which would otherwise be covered by
        // them.
        strokes.flush();
        if (moving) {
            // The rounded caps ride at the head, facing the way it travels.
            const auto place = lap.at(head);
            const auto [colour, alpha] = G::paint(1);
            // Sized from the first glow layer, so that one has to be the widest or the others'
            // caps would be clipped.
            const double reach = G::glowLayers.front().width / 2 + 1;
            graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(place.x - reach), float(place.y - reach), float(2 * reach), float(2 * reach));
            cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
            const double angle = std::atan2(place.dy, place.dx);
            for (const auto& layer : G::glowLayers) {
                cairo_new_path(cr);
                // A half disc on the forward side: on the top edge the angle is 0, so it spans
                // -90° to 90°, the right half.
                cairo_arc(cr, place.x, place.y, layer.width / 2, angle - M_PI / 2, angle + M_PI / 2);
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, layer.opacity * alpha * strokes.opacity);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
        }
        // Drops the halo's factor for the bright line; the caps above still needed it.
        strokes.opacity = content;
        for (const auto& s : G::segments(G::segmentCount, 0))
            strokes.stroke(lap, c - (1 - s.from) * G::arcFraction, c - (1 - s.to) * G::arcFraction, G::arcWidth, s.colour, s.opacity);
        strokes.flush();
    }
    if (const double amber = amber_.at(now); amber > 0.001) {
        strokes.opacity = amber;
        const RoundedLap lap = lapAt(w, h, cornerRadius_, G::needsYouLine.inset);
        for (const auto& layer : G::needsYouGlowLayers)
            strokes.stroke(lap, 0, 1, layer.width, G::amber, layer.opacity * G::needsYouGlowOpacity);
        strokes.stroke(lap, 0, 1, G::needsYouLine.width, G::amber, G::needsYouLine.opacity);
        strokes.flush();
    }
    if (const double still = still_.at(now); still > 0.001) {
        strokes.opacity = still;
        for (const auto& line : {G::stillHalo, G::stillLine}) {
            const RoundedLap lap = lapAt(w, h, cornerRadius_, line.inset);
            for (int i = 0; i < 60; ++i) {
                // Sixty slices blend neighbouring colours of six, each slice taking the colour at
                // its middle: i = 30 gives m ≈ 2.54, so 54% of the way from colour 2 to 3. The
                // last gives 4.96, so k stays at 4 or below.
                const double m = (i + 0.5) / 60 * 5;
                const int k = int(std::floor(m));
                const auto &a = G::stillColours[std::size_t(k)], &b = G::stillColours[std::size_t(std::min(k + 1, 5))];
                const double f = m - k;
                const Colour colour{a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f};
                strokes.stroke(lap, i / 60.0, (i + 1) / 60.0, line.width, colour, line.opacity);
            }
        }
        strokes.flush();
    }
}

}  // namespace morvane
