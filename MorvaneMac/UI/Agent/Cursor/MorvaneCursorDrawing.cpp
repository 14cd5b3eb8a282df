/*
 * Draws the agent's cursor and the marks around it into a GTK snapshot, and supplies the timing
 * curves that go with them. Nothing here keeps animation state: callers pass a clock in seconds or
 * a progress, and the same input gives the same picture. Plain shapes become snapshot nodes, while
 * curves and dashes go through cairo. The arrowhead is the costly part, so it is prepared once for
 * each look and afterwards only turned to the glow's present angle.
 */
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorPalette.h"
#include "MorvaneMac/UI/PadLook/PadTurningLight.h"

namespace morvane::MorvaneCursorDrawing {

namespace {

using Kind = MobileAgentCursor::Phase::Kind;

struct Vec {
    double x, y;
};

// The canvas "arc to" step: a line from the current point to where the arc meets the line
// into `corner`, the arc of `radius` turning towards `next`, the current point left where
// the arc meets the line out of the corner.
void arcTo(cairo_t* cr, Vec corner, Vec next, double radius) {
    double cx = 0, cy = 0;
    cairo_get_current_point(cr, &cx, &cy);
    // Both directions start at the corner: one points back along the way in, the other along the
    // way out.
    Vec in{cx - corner.x, cy - corner.y}, out{next.x - corner.x, next.y - corner.y};
    double lin = std::hypot(in.x, in.y), lout = std::hypot(out.x, out.y);
    // A leg without length has no direction, and without a radius there is nothing to round, so
    // the corner stays sharp.
    if (lin < 1e-9 || lout < 1e-9 || radius <= 0) {
        cairo_line_to(cr, corner.x, corner.y);
        return;
    }
    in = {in.x / lin, in.y / lin};
    out = {out.x / lout, out.y / lout};
    double cosine = std::clamp(in.x * out.x + in.y * out.y, -1.0, 1.0);
    // The angle between the two legs. The cosine is clamped first, as rounding could push it just
    // past 1 and acos would give no number.
    double angle = std::acos(cosine);
    // Legs that lie on each other would need an endless reach, and legs in a straight line have no
    // bisector to put the centre on.
    if (angle < 1e-9 || std::abs(angle - M_PI) < 1e-9) {
        cairo_line_to(cr, corner.x, corner.y);
        return;
    }
    // How far from the corner the arc touches each leg. At a right angle with radius 7 this is 7,
    // and the centre lies about 9.9 from the corner.
    double reach = radius / std::tan(angle / 2);
    Vec t1{corner.x + in.x * reach, corner.y + in.y * reach};
    Vec t2{corner.x + out.x * reach, corner.y + out.y * reach};
    Vec bisector{in.x + out.x, in.y + out.y};
    double lb = std::hypot(bisector.x, bisector.y);
    double away = radius / std::sin(angle / 2);
    Vec centre{corner.x + bisector.x / lb * away, corner.y + bisector.y / lb * away};
    cairo_line_to(cr, t1.x, t1.y);
    double a1 = std::atan2(t1.y - centre.y, t1.x - centre.x), a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
    // Travelling into the corner and out of it: a right turn on screen goes the way angles grow.
    double turn = (-in.x) * out.y - (-in.y) * out.x;
    // Moving right and then down gives 1 * 1 - 0 * 0 = 1, so the angles grow, which is clockwise
    // with y pointing down. The wrong choice would draw the long way round the circle.
    if (turn > 0) cairo_arc(cr, centre.x, centre.y, radius, a1, a2);
    else cairo_arc_negative(cr, centre.x, centre.y, radius, a1, a2);
}

// The opacity multiplies the colour's own alpha, so a half clear colour at 0.5 ends up at a
// quarter.
GdkRGBA rgba(const StyleColor& c, double opacity = 1) {
    return GdkRGBA{float(c.r), float(c.g), float(c.b), float(c.a * opacity)};
}

void setSource(cairo_t* cr, const StyleColor& c, double opacity = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * opacity); }

// Fills a plain rectangle through a rounded clip. A radius of half the side makes a disc, which is
// how the dots are drawn.
void fillRounded(GtkSnapshot* snapshot, graphene_rect_t rect, float radius, const GdkRGBA& colour) {
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &rect, radius);
    gtk_snapshot_push_rounded_clip(snapshot, &rounded);
    gtk_snapshot_append_color(snapshot, &colour, &rect);
    gtk_snapshot_pop(snapshot);
}

// The border grows inwards from the rectangle's edge, so the width adds nothing to the size.
void borderRounded(GtkSnapshot* snapshot, graphene_rect_t rect, float radius, float width, const GdkRGBA& colour) {
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &rect, radius);
    const float widths[4] = {width, width, width, width};
    const GdkRGBA colours[4] = {colour, colour, colour, colour};
    gtk_snapshot_append_border(snapshot, &rounded, widths, colours);
}

}  // namespace

// The phases that act on one element. A drag isn't among them, since appendEffect() draws a dashed
// box of its own for it.
bool outlinesTarget(const MobileAgentCursor::Phase& phase) {
    return phase.kind == Kind::point || phase.kind == Kind::click || phase.kind == Kind::type;
}

void appendTargetOutline(GtkSnapshot* snapshot, const CursorRect& r, double opacity) {
    if (opacity <= 0.001) return;
    auto violet = MorvaneCursorPalette::violet();
    // Four units of room on each side: a target of 100 by 20 at (10, 10) gets a frame of 108 by 28
    // at (6, 6).
    graphene_rect_t rect = GRAPHENE_RECT_INIT(float(r.x - 4), float(r.y - 4), float(r.width + 8), float(r.height + 8));
    fillRounded(snapshot, rect, 8, rgba(violet, 0.06 * opacity));
    borderRounded(snapshot, rect, 8, 2, rgba(violet, opacity));
}

void arrowheadPath(cairo_t* cr, double x0, double y0, double w, double h) {
    // The four corners as shares of the box, in drawing order: the tip, the right wing, the notch
    // and the lower wing. In a box 20 wide and high the tip is at (1.6, 1.2).
    Vec a{x0 + 0.08 * w, y0 + 0.06 * h}, b{x0 + 0.96 * w, y0 + 0.40 * h}, c{x0 + 0.52 * w, y0 + 0.52 * h},
        d{x0 + 0.38 * w, y0 + 0.96 * h};
    cairo_new_path(cr);
    // Starts halfway along the edge from the last corner to the tip, so that all four corners, the
    // tip included, have a straight way in and can be rounded. Closing the path draws the other
    // half of that edge.
    cairo_move_to(cr, (d.x + a.x) / 2, (d.y + a.y) / 2);
    arcTo(cr, a, b, 0.07 * w);
    arcTo(cr, b, c, 0.10 * w);
    arcTo(cr, c, d, 0.06 * w);
    arcTo(cr, d, a, 0.10 * w);
    cairo_close_path(cr);
}

double glowDegrees(double clock) {
    double turns = clock * 150 / 360;
    return (turns - std::floor(turns)) * 360;
}

void appendArrowhead(GtkSnapshot* snapshot, const MobileAgentCursor::Phase& phase, double clock, int scale) {
    const auto tint = MobileAgentCursor::tint(phase);
    const bool glows = phase.kind != Kind::paused;
    // One raster per look and scale, kept for the life of the process: the glow's blurred
    // stroke, the fill and outline over it and the one shadow under them all.
    static std::map<std::tuple<MobileAgentCursor::Tint, bool, int>, std::unique_ptr<PadTurningLight>> kept;
    // The clock is not part of the key, because the angle is applied when drawing. A new entry is
    // empty and gets prepared just below.
    auto& light = kept[{tint, glows, scale}];
    if (!light) {
        light = std::make_unique<PadTurningLight>();
        PadTurningLight::Picture picture;
        // Ten units of room around the arrow's frame, so that the blurred glow and the shadow
        // aren't cut off. The arrow still starts at (0, 0), and the light turns about the middle
        // of its frame.
        picture.x = picture.y = -10;
        picture.width = picture.height = arrowFrame + 20;
        picture.scale = scale;
        picture.centreX = picture.centreY = arrowFrame / 2;
        if (glows) {
            picture.light = [](cairo_t* cr) {
                arrowheadPath(cr, 0, 0, arrowFrame, arrowFrame);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
            };
            picture.blur = 4;
            picture.lightOpacity = 0.85;
        }
        // The colours are held by value, so the drawing doesn't depend on this call's variables.
        picture.over = [colours = MorvaneCursorPalette::arrow(tint)](cairo_t* cr) {
            arrowheadPath(cr, 0, 0, arrowFrame, arrowFrame);
            cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, arrowFrame, arrowFrame);
            cairo_pattern_add_color_stop_rgb(fill, 0, colours.first.r, colours.first.g, colours.first.b);
            cairo_pattern_add_color_stop_rgb(fill, 1, colours.second.r, colours.second.g, colours.second.b);
            cairo_set_source(cr, fill);
            // Keeps the path, since the white outline below strokes the same shape.
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(fill);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
            cairo_set_line_width(cr, 1.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, 10);
            cairo_stroke(cr);
        };
        picture.shadow = PadTurningLight::Shadow{0, 1, 1.5, 0.25};
        // The same for all looks, so it is worked out once, on first use.
        static const PadTurningLight::Colours rainbow = [] {
            PadTurningLight::Colours made{};
            for (int i = 0; i < PadTurningLight::steps; ++i) {
                // Each step takes the colour at its middle: with four steps that would be 0.125,
                // 0.375, 0.625 and 0.875.
                const auto c = MorvaneRainbow::at((i + 0.5) / PadTurningLight::steps);
                made[std::size_t(i)] = {float(c.r), float(c.g), float(c.b)};
            }
            return made;
        }();
        light->prepare(picture, rainbow);
    }
    // The angle is given as a share of a full turn. A paused arrow has no glow and stays at 0.
    light->append(snapshot, glows ? glowDegrees(clock) / 360 : 0, 1, false);
}

// Draws what goes with the phase besides the arrow, placed from the cursor's tip. Typing and
// dragging also need a rectangle and draw nothing without one.
void appendEffect(GtkSnapshot* snapshot, const Effect& e, double clock) {
    const auto violet = MorvaneCursorPalette::violet();
    switch (e.phase.kind) {
    case Kind::move: {
        double dx = e.from.x - e.tip.x, dy = e.from.y - e.tip.y;
        double length = std::hypot(dx, dy);
        // Prevents a division by zero when the cursor has hardly moved; the dots then sit close to
        // the tip.
        if (length <= 1) length = 1;
        // Two dots trail behind the tip, 12 and 24 units back towards the start, at opacity 0.5
        // and 0.25. Taking off 2.5 centres each 5 unit dot on its point.
        for (int n = 1; n <= 2; ++n) {
            double x = e.tip.x + dx * 12 * n / length - 2.5, y = e.tip.y + dy * 12 * n / length - 2.5;
            fillRounded(snapshot, GRAPHENE_RECT_INIT(float(x), float(y), 5, 5), 2.5f, rgba(violet, 0.5 / n));
        }
        break;
    }
    case Kind::type:
        if (e.target) {
            const auto& r = *e.target;
            if (caretLit(clock)) {
                // A little over half the target's height, at most 18: a field 20 high gets a caret
                // of 11, one 40 high gets 18 instead of 22.
                double c = std::min(0.55 * r.height, 18.0);
                // Eight units left of the tip so the arrow doesn't cover it, and at least 10
                // inside the right edge. Vertically it sits in the target's middle.
                double x = std::min(e.tip.x - 8, r.x + r.width - 10), y = r.y + r.height / 2 - c / 2;
                GdkRGBA black{0, 0, 0, 0.8f};
                graphene_rect_t caret = GRAPHENE_RECT_INIT(float(x), float(y), 1.5f, float(c));
                gtk_snapshot_append_color(snapshot, &black, &caret);
            }
        }
        break;
    case Kind::drag:
        if (e.dragOrigin) {
            const auto& d = *e.dragOrigin;
            // Cairo draws only within these bounds. They reach one unit past the box, which itself
            // stands 4 units outside the dragged element.
            graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(d.x - 5), float(d.y - 5), float(d.width + 10), float(d.height + 10));
            cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
            // The border lies inside the edge: its centre line is inset by half its width.
            double x = d.x - 4 + 0.75, y = d.y - 4 + 0.75, w = d.width + 8 - 1.5, h = d.height + 8 - 1.5, r = 8 - 0.75;
            cairo_new_sub_path(cr);
            // Only the corners are given; cairo joins each arc to the one before with a straight
            // line, and closing the path adds the last side.
            cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
            cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            const double dashes[2] = {5, 4};
            cairo_set_dash(cr, dashes, 2, 0);
            cairo_set_line_width(cr, 1.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            setSource(cr, violet, 0.6);
            cairo_stroke(cr);
            cairo_destroy(cr);
        }
        break;
    case Kind::scroll: {
        fillRounded(snapshot, GRAPHENE_RECT_INIT(float(e.tip.x - 14), float(e.tip.y - 2), 4, 22), 2, rgba(violet));
        // A bold downward chevron of about 9 points.
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(e.tip.x - 18), float(e.tip.y + 21), 11, 8);
        // With half the line width and the round ends added, the chevron still fits within the
        // bounds, which would cut off anything beyond them.
        cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
        cairo_move_to(cr, e.tip.x - 16.5, e.tip.y + 23.5);
        cairo_line_to(cr, e.tip.x - 12.5, e.tip.y + 27);
        cairo_line_to(cr, e.tip.x - 8.5, e.tip.y + 23.5);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setSource(cr, violet, 0.7);
        cairo_stroke(cr);
        cairo_destroy(cr);
        break;
    }
    case Kind::read:
        // A faint strip to the left of the tip, ending 2 units short of it, like a marker over a
        // line of text.
        fillRounded(snapshot, GRAPHENE_RECT_INIT(float(e.tip.x - 92), float(e.tip.y + 4), 90, 9), 3, rgba(violet, 0.22));
        break;
    default: break;
    }
}

void appendRipple(GtkSnapshot* snapshot, CursorPoint point, double progress) {
    const auto violet = MorvaneCursorPalette::violet();
    // The ring grows fast at first and fades as it grows. Halfway, the eased value is 0.875, which
    // gives a scale of 1.35 and an opacity of about 0.11; at the end nothing is left to draw.
    double u = easeOut(std::clamp(progress, 0.0, 1.0));
    double scale = 0.3 + (1.5 - 0.3) * u, opacity = 0.9 * (1 - u);
    if (opacity <= 0) return;
    gtk_snapshot_save(snapshot);
    graphene_point_t at = GRAPHENE_POINT_INIT(float(point.x), float(point.y));
    // Moved before it is scaled, so the circle grows around the point and the point itself stays
    // put. The restore below keeps both from reaching what is drawn next.
    gtk_snapshot_translate(snapshot, &at);
    gtk_snapshot_scale(snapshot, float(scale), float(scale));
    // The fade goes into the colours: a group opacity would cost an offscreen every frame.
    graphene_rect_t circle = GRAPHENE_RECT_INIT(-17, -17, 34, 34);
    fillRounded(snapshot, circle, 17, rgba(violet, 0.12 * opacity));
    borderRounded(snapshot, circle, 17, 2, rgba(violet, 0.8 * opacity));
    gtk_snapshot_restore(snapshot);
}

double dotOpacity(int i, double clock) { return 0.35 + 0.65 * (0.5 + 0.5 * std::sin(clock * 7 - 0.9 * i)); }

// Starts at the snapshot's origin, so the caller moves it into place. The three dots take up 17 by
// 4 units.
void appendThinkingDots(GtkSnapshot* snapshot, const StyleColor& colour, double clock) {
    for (int i = 0; i < 3; ++i)
        fillRounded(snapshot, GRAPHENE_RECT_INIT(float(i * 6.5), 0, 4, 4), 2, rgba(colour, dotOpacity(i, clock)));
}

// Lit for the first half of each second and dark for the second: 0.3 gives 0 and is lit, 0.7 gives
// 1 and is dark, 1.2 gives 2 and is lit again.
bool caretLit(double clock) { return (long long)std::floor(2 * clock) % 2 == 0; }

// Quick at the start and slow at the end: 0.5 gives 0.875. Input outside 0 to 1 is held to the
// ends.
double easeOut(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return 1 - (1 - u) * (1 - u) * (1 - u);
}

// The share of the way a spring has covered after t seconds, starting at rest. Below a damping of
// 1 it may pass 1 before it settles, by about 16 percent at 0.5. The floor on the response avoids
// a division by zero.
double springProgress(double t, double response, double damping) {
    if (t <= 0) return 0;
    const double omega = 2 * M_PI / std::max(response, 1e-3);
    const double zeta = std::clamp(damping, 0.0, 1.0);
    // Full damping needs its own formula, because the swing's frequency would be 0 and the one
    // below divides by it.
    if (zeta >= 1) return 1 - (1 + omega * t) * std::exp(-omega * t);
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
}

double springSettles(double response, double damping) {
    // The envelope falls below a thousandth of the distance.
    const double omega = 2 * M_PI / std::max(response, 1e-3);
    // Solves for the time at which the decay has shrunk to 0.001. A response of 0.5 with damping
    // 0.8 gives about 0.69 seconds. The floor on the damping gives even an undamped spring an end.
    return std::log(1000.0) / (std::max(damping, 0.05) * omega);
}

}  // namespace morvane::MorvaneCursorDrawing
