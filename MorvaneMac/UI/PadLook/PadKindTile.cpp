#include "MorvaneMac/UI/PadLook/PadKindTile.h"

#include <cmath>

#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PadKindTile::PadKindTile(std::uint32_t tint, std::string symbol)
    : tint_(tint), symbol_(std::move(symbol)) {
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
}

void PadKindTile::set(std::uint32_t tint, std::string symbol) {
    if (tint == tint_ && symbol == symbol_) return;
    tint_ = tint;
    symbol_ = std::move(symbol);
    queue_draw();
}

void PadKindTile::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    minimum = natural = int(std::ceil(side));
    mb = nb = -1;
}

void PadKindTile::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    StyleColor fill{((tint_ >> 16) & 0xFF) / 255.0, ((tint_ >> 8) & 0xFF) / 255.0, (tint_ & 0xFF) / 255.0, 1};
    graphene_rect_t square = GRAPHENE_RECT_INIT(0, 0, float(side), float(side));
    PadDraw::appendRoundedFill(snapshot, square, float(radius), fill);
    // A symbol the table lacks leaves the plain tinted square.
    if (!PadSymbols::icon(symbol_)) return;
    graphene_point_t origin = GRAPHENE_POINT_INIT(float((side - symbolSize) / 2), float((side - symbolSize) / 2));
    gtk_snapshot_save(snapshot);
    gtk_snapshot_translate(snapshot, &origin);
    PadDraw::appendSymbol(snapshot, *this, symbol_, symbolSize, StyleColor::white());
    gtk_snapshot_restore(snapshot);
}

}  // namespace morvane
