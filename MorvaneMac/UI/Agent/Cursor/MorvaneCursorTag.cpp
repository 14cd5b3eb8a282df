/*
 * Draws two capsules of one fixed height: a tag with an optional mark and a text, and a key cap
 * with a text alone. A new phase sets the tag's text and ink and queues a new layout and drawing;
 * measuring, allocating and drawing then each work from the stored phase, so their paddings have
 * to agree. Both widgets own their label as a member and parent it by hand, so it must be
 * unparented before the member is destroyed.
 */
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorTag.h"

#include <chrono>
#include <cmath>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorDrawing.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorPalette.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

using Mark = MobileAgentCursor::Mark;
using Style = MobileAgentCursor::TagStyle;
constexpr double tagHeight = 22;

StyleColor grey(double white) { return StyleColor{white, white, white, 1}; }

StyleColor inkOf(const MobileAgentCursor::Phase& phase) {
    switch (MobileAgentCursor::tagStyle(phase)) {
    case Style::filled: return StyleColor::white();
    case Style::rainbowOutline: return grey(0.1);
    case Style::quiet: return grey(0.35);
    }
    return StyleColor::white();
}

StyleColor backgroundOf(const MobileAgentCursor::Phase& phase) {
    if (MobileAgentCursor::tagStyle(phase) == Style::rainbowOutline) return StyleColor::white();
    return MorvaneCursorPalette::tag(MobileAgentCursor::tint(phase));
}

// Semibold text of 12 points in one colour.
void styleLabel(Gtk::Label& label, const StyleColor& colour) {
    // The list takes ownership of each inserted attribute and the label takes its own reference to
    // the list, so the single unref at the end is all the cleanup needed.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_size_new_absolute(12 * PANGO_SCALE));
    pango_attr_list_insert(attrs, pango_attr_weight_new(PANGO_WEIGHT_SEMIBOLD));
    // Pango wants 16-bit channels: 0.35 becomes 22937.
    auto c = [](double v) { return guint16(std::lround(v * 65535)); };
    pango_attr_list_insert(attrs, pango_attr_foreground_new(c(colour.r), c(colour.g), c(colour.b)));
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

void hideFromAssistiveTools(Gtk::Widget& widget) {
    // The -1 ends the variadic list of states.
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

// A radius of half the height makes both ends full half circles.
void capsule(GtkSnapshot* snapshot, float width, const StyleColor& colour) {
    PadDraw::appendRoundedFill(snapshot, GRAPHENE_RECT_INIT(0, 0, width, float(tagHeight)), float(tagHeight / 2), colour);
}

// Gives the label its natural width, then the height it needs at that width, centred vertically: a
// 16 pixel label in a height of 22 starts at y = 3.
void allocateLabel(Gtk::Label& label, int width, int height, double left) {
    int minimum = 0, natural = 0, mb = -1, nb = -1;
    label.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
    int lw = natural;
    label.measure(Gtk::Orientation::VERTICAL, lw, minimum, natural, mb, nb);
    int lh = natural;
    // The cap keeps a long text no wider than the widget, and the inner max keeps a negative width
    // out of the allocation.
    label.size_allocate(Gtk::Allocation(int(std::lround(left)), (height - lh) / 2, std::min(lw, std::max(width, 0)), lh), -1);
}

double clockNow() { return secondsSinceReferenceDate(std::chrono::system_clock::now()); }

}  // namespace

MorvaneCursorTag::MorvaneCursorTag() {
    set_name("morvane-cursor-tag");
    set_can_target(false);
    label_.set_single_line_mode(true);
    label_.set_can_target(false);
    hideFromAssistiveTools(label_);
    label_.set_parent(*this);
    // The default phase equals the stored one here, but the label is still empty, so the early
    // return in setPhase lets this first call through.
    setPhase(MobileAgentCursor::Phase());
    // A managed tag is disposed by GTK before its C++ side goes: the label leaves then.
    disposed_ = signal_destroy().connect([this] { label_.unparent(); });
}

MorvaneCursorTag::~MorvaneCursorTag() {
    // The handler captures this, so it is cut off before the members go. The label is then
    // unparented only if the destroy signal has not already done it.
    disposed_.disconnect();
    if (gobj() && label_.get_parent() == this) label_.unparent();
}

void MorvaneCursorTag::setPhase(const MobileAgentCursor::Phase& phase) {
    if (phase == phase_ && !label_.get_text().empty()) return;
    phase_ = phase;
    const std::string text = MobileAgentCursor::tag(phase);
    label_.set_text(text);
    styleLabel(label_, inkOf(phase));
    PadDraw::label(*this, text);
    // The width depends on both mark and text, so the layout is redone; the redraw covers a change
    // of colour alone.
    queue_resize();
    queue_draw();
}

// Zero means no mark, and callers then drop the gap of 5 as well. The widths of the symbols match
// the sizes they are drawn at in snapshot_vfunc.
double MorvaneCursorTag::markWidth() const {
    switch (MobileAgentCursor::mark(phase_)) {
    case Mark::none: return 0;
    case Mark::dots: return MorvaneCursorDrawing::dotsWidth;
    case Mark::rainbowDot: return 9;
    case Mark::pause: return 9;
    default: return 10;
    }
}

void MorvaneCursorTag::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
        minimum = natural = int(tagHeight);
        return;
    }
    int lm = 0, ln = 0, a = -1, b = -1;
    label_.measure(Gtk::Orientation::HORIZONTAL, -1, lm, ln, a, b);
    double mark = markWidth();
    // Padding, mark, gap, text, padding: a pause mark beside a 60 pixel text gives 9 + 9 + 5 + 60
    // + 9 = 92, and no mark gives 78.
    minimum = natural = int(std::ceil(9 + mark + (mark > 0 ? 5 : 0) + ln + 9));
}

void MorvaneCursorTag::size_allocate_vfunc(int width, int height, int) {
    double mark = markWidth();
    // The left edge repeats the sum in measure_vfunc, and the mark is drawn at the same 9; change
    // them together or the text meets the mark or the edge.
    allocateLabel(label_, width, height, 9 + mark + (mark > 0 ? 5 : 0));
}

void MorvaneCursorTag::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const float width = float(get_width());
    const auto style = MobileAgentCursor::tagStyle(phase_);
    const StyleColor ink = inkOf(phase_);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, width, float(tagHeight));
    // Every background is opaque, so the capsule's box shadow is the shadow of the whole tag,
    // and renderers keep a box shadow's blur instead of blurring a group each frame.
    GskRoundedRect outline;
    gsk_rounded_rect_init_from_rect(&outline, &bounds, float(tagHeight / 2));
    const GdkRGBA shade{0, 0, 0, 0.18f};
    // One pixel down, no spread, a blur of 3.
    gtk_snapshot_append_outset_shadow(snapshot, &outline, &shade, 0, 1, 0, 3);
    capsule(snapshot, width, backgroundOf(phase_));
    if (style == Style::rainbowOutline) {
        cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
        // The rainbow runs around the capsule's edge, inside it, by angle from its centre.
        const double r = tagHeight / 2 - 0.75, cx = width / 2.0, cy = tagHeight / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, width - tagHeight / 2, cy, r, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, tagHeight / 2, cy, r, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        // Flattening turns the arcs into straight pieces that can each be stroked in their own
        // colour. The path is then cleared, or the first stroke would paint the whole outline too.
        cairo_path_t* flat = cairo_copy_path_flat(cr);
        cairo_new_path(cr);
        cairo_set_line_width(cr, 1.5);
        double px = 0, py = 0, sx = 0, sy = 0;
        // A path element is a header followed by its points, and header.length counts both, so it
        // leads to the next header.
        for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
            const auto type = flat->data[i].header.type;
            // A closing element carries no point, so the piece ends at the start of the subpath
            // unless a line says otherwise.
            double x = sx, y = sy;
            if (type == CAIRO_PATH_MOVE_TO) {
                px = sx = flat->data[i + 1].point.x;
                py = sy = flat->data[i + 1].point.y;
                continue;
            }
            if (type == CAIRO_PATH_LINE_TO) {
                x = flat->data[i + 1].point.x;
                y = flat->data[i + 1].point.y;
            }
            // The angle of the piece's midpoint picks the colour. With y pointing down, the middle
            // of the bottom edge gives a turn of 0.25, yellow; the middle of the top edge gives
            // -0.25, which wraps to 0.75, purple.
            auto c = MorvaneRainbow::at(std::atan2((py + y) / 2 - cy, (px + x) / 2 - cx) / (2 * M_PI));
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, x, y);
            cairo_stroke(cr);
            px = x;
            py = y;
        }
        cairo_path_destroy(flat);
        cairo_destroy(cr);
    } else if (style == Style::quiet) {
        GskRoundedRect rounded;
        gsk_rounded_rect_init_from_rect(&rounded, &bounds, float(tagHeight / 2));
        const float widths[4] = {1, 1, 1, 1};
        const GdkRGBA c{0, 0, 0, 0.08f}, colours[4] = {c, c, c, c};
        gtk_snapshot_append_border(snapshot, &rounded, widths, colours);
    }

    const double mark = markWidth();
    if (mark > 0) {
        gtk_snapshot_save(snapshot);
        // Only the dots have a height of their own; the other marks are as high as they are wide,
        // so a mark of 10 starts at y = 6.
        const double markHeight = MobileAgentCursor::mark(phase_) == Mark::dots ? MorvaneCursorDrawing::dotsHeight : mark;
        graphene_point_t at = GRAPHENE_POINT_INIT(9, float((tagHeight - markHeight) / 2));
        gtk_snapshot_translate(snapshot, &at);
        switch (MobileAgentCursor::mark(phase_)) {
        case Mark::dots: MorvaneCursorDrawing::appendThinkingDots(snapshot, ink, clockNow()); break;
        case Mark::rainbowDot: {
            graphene_rect_t dot = GRAPHENE_RECT_INIT(0, 0, 9, 9);
            GskRoundedRect round;
            gsk_rounded_rect_init_from_rect(&round, &dot, 4.5f);
            // A radius of 4.5 on a 9 pixel square clips the conic gradient to a circle. The clip
            // must be popped before the restore below.
            gtk_snapshot_push_rounded_clip(snapshot, &round);
            std::vector<StyleColor> colours(MorvaneRainbow::colors().begin(), MorvaneRainbow::colors().end());
            PadDraw::appendConic(snapshot, dot, colours, 0);
            gtk_snapshot_pop(snapshot);
            break;
        }
        case Mark::hand: PadDraw::appendSymbol(snapshot, *this, "hand.raised.fill", 10, ink); break;
        case Mark::check: PadDraw::appendSymbol(snapshot, *this, "checkmark", 10, ink); break;
        case Mark::warning: PadDraw::appendSymbol(snapshot, *this, "exclamationmark.triangle.fill", 10, ink); break;
        case Mark::pause: PadDraw::appendSymbol(snapshot, *this, "pause.fill", 9, ink); break;
        case Mark::none: break;
        }
        gtk_snapshot_restore(snapshot);
    }
    // Drawn after the restore, so the mark's translation does not shift the text.
    snapshot_child(label_, snapshotRef);
}

MorvaneCursorKey::MorvaneCursorKey() {
    set_name("morvane-cursor-key");
    set_can_target(false);
    // The whole cap is hidden here, where the tag hides only its inner label.
    hideFromAssistiveTools(*this);
    label_.set_single_line_mode(true);
    label_.set_can_target(false);
    styleLabel(label_, StyleColor::white());
    label_.set_parent(*this);
    disposed_ = signal_destroy().connect([this] { label_.unparent(); });
}

MorvaneCursorKey::~MorvaneCursorKey() {
    disposed_.disconnect();
    if (gobj() && label_.get_parent() == this) label_.unparent();
}

void MorvaneCursorKey::setText(const std::string& text) {
    if (std::string(label_.get_text()) == text) return;
    label_.set_text(text);
    queue_resize();
}

void MorvaneCursorKey::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
        minimum = natural = int(tagHeight);
        return;
    }
    int lm = 0, ln = 0, a = -1, b = -1;
    label_.measure(Gtk::Orientation::HORIZONTAL, -1, lm, ln, a, b);
    // The 16 is 8 of padding on each side, and the allocation starts the label at that same 8.
    minimum = natural = ln + 16;
}

void MorvaneCursorKey::size_allocate_vfunc(int width, int height, int) { allocateLabel(label_, width, height, 8); }

void MorvaneCursorKey::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    capsule(snapshot->gobj(), float(get_width()), MorvaneCursorPalette::violet());
    snapshot_child(label_, snapshot);
}

}  // namespace morvane
