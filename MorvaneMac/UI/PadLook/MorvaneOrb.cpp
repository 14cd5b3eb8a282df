#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"

#include <cmath>
#include <vector>

#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
void circleClip(GtkSnapshot* snapshot, float size) {
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, size, size);
    GskRoundedRect circle;
    gsk_rounded_rect_init_from_rect(&circle, &bounds, size / 2);
    gtk_snapshot_push_rounded_clip(snapshot, &circle);
}
}  // namespace

MorvaneOrb::MorvaneOrb(double size, bool glow, bool spinning) : size_(size), glow_(glow) {
    set_name("morvane-orb");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    // Spinning is decided once, when the orb is made.
    if (spinning && PadAppearance::shared().animations()) {
        tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(gobj()), +[](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
            auto* orb = static_cast<MorvaneOrb*>(data);
            gint64 now = gdk_frame_clock_get_frame_time(clock);
            if (!orb->startedAt_) orb->startedAt_ = now;
            orb->angle_ = std::fmod(double(now - orb->startedAt_) / 1e6 / 4.0, 1.0) * 360;
            orb->queue_draw();
            return G_SOURCE_CONTINUE;
        }, this, nullptr);
    }
}

MorvaneOrb::~MorvaneOrb() {
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
}

void MorvaneOrb::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const {
    minimum = natural = int(std::ceil(size_));
}

void MorvaneOrb::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    float size = float(size_);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, size, size);
    if (glow_) {
        GskRoundedRect circle;
        gsk_rounded_rect_init_from_rect(&circle, &bounds, size / 2);
        GdkRGBA violet = PadDraw::rgba(StyleColor::hex(0xB26BFF, 0.5));
        gtk_snapshot_append_outset_shadow(snapshot, &circle, &violet, 0, 0, 0, 6);
    }
    std::vector<StyleColor> colors(MorvaneStyle::rainbow.begin(), MorvaneStyle::rainbow.end());
    colors.push_back(MorvaneStyle::rainbow.front());
    circleClip(snapshot, size);
    PadDraw::appendConic(snapshot, bounds, colors, angle_ - 90);
    PadDraw::appendOrbHighlight(snapshot, size);
    gtk_snapshot_pop(snapshot);
}

void PadAgentOrb::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    float size = float(size_);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, size, size);
    circleClip(snapshot, size);
    PadDraw::appendConic(snapshot, bounds, PadShell::rainbow, -90);
    PadDraw::appendOrbHighlight(snapshot, size);
    gtk_snapshot_pop(snapshot);
}

}  // namespace morvane
