#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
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
    spinning_ = spinning && PadAppearance::shared().animations();
}

// GTK drops a widget's tick callbacks when it disposes it; unmapping, which comes first, has
// stopped the spin by then, so only an orb deleted while still on screen stops it here.
MorvaneOrb::~MorvaneOrb() {
    if (tick_ && gobj()) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
}

void MorvaneOrb::on_map() {
    Gtk::Widget::on_map();
    if (!spinning_ || tick_) return;
    tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(gobj()), +[](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
        auto* orb = static_cast<MorvaneOrb*>(data);
        // One turn every 4 seconds on the shared clock, so every orb on screen turns in step.
        double turns = secondsSinceReferenceDate(std::chrono::system_clock::now()) / 4.0;
        orb->angle_ = (turns - std::floor(turns)) * 360;
        orb->queue_draw();
        return G_SOURCE_CONTINUE;
    }, this, nullptr);
}

void MorvaneOrb::on_unmap() {
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    Gtk::Widget::on_unmap();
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
