/*
 * Draws the compact forms of a made file: the square icon, which the full card also uses, the
 * clickable grid tile and the passive row. Tile and row take title, tint and symbol from
 * MadeFileTile::of and are built once from a card, with no update path of their own. The tile
 * sends a primary click to the agent and opens a popover of menu entries on a secondary one. Those
 * entries share the tile's asking_ for the remove question.
 */
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileTile.h"

#include <cmath>

#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/snapshot.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesStyle.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

MorvaneMadeFileTileIcon::MorvaneMadeFileTileIcon(std::uint32_t tint, std::string symbol, double size)
    : tint_(tint), symbol_(std::move(symbol)), size_(size) {
    set_name("morvane-made-file-icon");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
}

// Looks the name up as a file that was not downloaded; callers that know better pass tint and
// symbol themselves.
MorvaneMadeFileTileIcon::MorvaneMadeFileTileIcon(const std::string& name, double size)
    : MorvaneMadeFileTileIcon(MadeFileTile::of(name, false).tint, MadeFileTile::of(name, false).symbol, size) {}

// The same length is asked for in both directions, rounded up so a fractional size isn't clipped:
// 18.5 would ask for 19.
void MorvaneMadeFileTileIcon::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const {
    minimum = natural = int(std::ceil(size_));
}

void MorvaneMadeFileTileIcon::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    graphene_rect_t square = GRAPHENE_RECT_INIT(0, 0, float(size_), float(size_));
    PadDraw::appendRoundedFill(snapshot, square, float(cornerRadius()), StyleColor::hex(tint_));
    const double symbol = symbolSize();
    gtk_snapshot_save(snapshot);
    // Centres the symbol: at size 36 it is 15.84 wide, so it starts 10.08 in from the left and the
    // top.
    graphene_point_t origin = GRAPHENE_POINT_INIT(float((size_ - symbol) / 2), float((size_ - symbol) / 2));
    gtk_snapshot_translate(snapshot, &origin);
    PadDraw::appendSymbol(snapshot, *this, symbol_, symbol, StyleColor::white());
    // Undoes the shift, so whatever is drawn next starts from the old origin.
    gtk_snapshot_restore(snapshot);
}

// The order decides. Writing and cut short come before what the file is, so a file in trouble
// shows that instead of its kind. After that an artifact kind is preferred, and the format's short
// name is the fallback.
MorvaneMadeFileTile::Subtitle MorvaneMadeFileTile::subtitle(const MadeFileCard& card) {
    if (card.isBeingWritten()) return {"Writing", Subtitle::Tone::accent};
    if (card.isCutShort()) return {card.detail(), Subtitle::Tone::warning};
    if (auto kind = MadeFileTile::of(card.name, card.downloaded).artifact) return {std::string(morvane::title(*kind)), Subtitle::Tone::quiet};
    return {std::string(shortName(card.format)), Subtitle::Tone::quiet};
}

MorvaneMadeFileTile::MorvaneMadeFileTile(std::shared_ptr<MacAgent> agent, MadeFileCard card, std::optional<std::int64_t> arrival)
    : MorvaneArrivingBox(Gtk::Orientation::VERTICAL, 6, MorvaneArrivalMotion{0.4, 0.8, 0, 0.94, false}),
      agent_(std::move(agent)), card_(std::move(card)), asking_(agent_, card_, *this) {
    MadeFilesStyle::install();
    set_name("morvane-made-file-tile");
    add_css_class("morvane-made-file-tile");
    if (card_.isBeingWritten()) add_css_class("writing");
    set_hexpand(true);
    MadeFileTile look = MadeFileTile::of(card_.name, card_.downloaded);
    auto* icon = Gtk::make_managed<MorvaneMadeFileTileIcon>(look.tint, look.symbol, 26);
    icon->set_halign(Gtk::Align::START);
    append(*icon);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    auto* title = Gtk::make_managed<Gtk::Label>(look.title);
    title->add_css_class("morvane-made-file-tile-title");
    title->set_xalign(0);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    // Together with the ellipsis this lets the label shrink to about one character, so a long
    // title can't force the equally wide grid columns apart.
    title->set_width_chars(1);
    texts->append(*title);
    Subtitle line = subtitle(card_);
    auto* detail = Gtk::make_managed<Gtk::Label>(line.text);
    detail->set_name("morvane-made-file-tile-subtitle");
    detail->add_css_class("morvane-made-file-tile-subtitle");
    detail->add_css_class(line.tone == Subtitle::Tone::accent ? "accent" : line.tone == Subtitle::Tone::warning ? "warning" : "quiet");
    detail->set_xalign(0);
    detail->set_ellipsize(Pango::EllipsizeMode::END);
    detail->set_width_chars(1);
    texts->append(*detail);
    append(*texts);
    PadDraw::label(*this, card_.name + ", " + card_.detail());

    auto* items = Gtk::make_managed<MorvaneMadeFileMenuItems>(agent_, card_, asking_, [this] { context_.popdown(); });
    context_.set_child(*items);
    // The popover is a member attached by hand and not a child appended to the box, which is why
    // the destructor has to detach it.
    context_.set_parent(*this);
    context_.set_has_arrow(false);
    context_.add_css_class("morvane-made-file-popover");

    auto click = Gtk::GestureClick::create();
    // Zero listens to all mouse buttons; the handler tells them apart.
    click->set_button(0);
    click->signal_released().connect([this, click](int, double x, double y) {
        if (click->get_current_button() == GDK_BUTTON_SECONDARY) {
            // A rectangle of one by one at the pointer makes the menu open where the click was and
            // not at the tile's edge.
            Gdk::Rectangle at(int(x), int(y), 1, 1);
            context_.set_pointing_to(at);
            context_.popup();
            return;
        }
        // A primary click on a file that can't be opened, as the card reports it, does nothing.
        if (click->get_current_button() == GDK_BUTTON_PRIMARY && card_.canOpen()) agent_->openMadeFile(card_, agent_->displayedID());
    });
    add_controller(click);
    arrive(arrival);
}

// GTK expects a child set with set_parent to be unparented before its parent is finalized. It has
// to happen here, while context_ still exists.
MorvaneMadeFileTile::~MorvaneMadeFileTile() { context_.unparent(); }

MorvaneMadeFileRow::MorvaneMadeFileRow(const MadeFileCard& card) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 7) {
    MadeFilesStyle::install();
    const bool removed = card.status.kind == MadeFileCard::Status::Kind::removed;
    set_name("morvane-made-file-row");
    add_css_class("morvane-made-file-row");
    add_css_class(removed ? "removed" : "earlier");
    // A removed file gets a plain document symbol in a frame of the same 18 points as the icon, so
    // the titles of both kinds of row line up.
    if (removed) {
        auto* frame = Gtk::make_managed<Gtk::Box>();
        frame->add_css_class("morvane-made-file-row-gone");
        frame->set_size_request(18, 18);
        auto* symbol = PadDraw::symbolImage("doc", 9);
        symbol->set_hexpand(true);
        frame->append(*symbol);
        append(*frame);
    } else {
        MadeFileTile look = MadeFileTile::of(card.name, card.downloaded);
        auto* icon = Gtk::make_managed<MorvaneMadeFileTileIcon>(look.tint, look.symbol, 18);
        icon->set_opacity(0.55);
        append(*icon);
    }
    auto* name = Gtk::make_managed<Gtk::Label>(MadeFileTile::of(card.name, card.downloaded).title);
    name->add_css_class("morvane-made-file-row-title");
    name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    append(*name);
    auto* text = Gtk::make_managed<Gtk::Label>(card.rowText().value_or(""));
    text->add_css_class("morvane-made-file-row-text");
    append(*text);
    // Takes up the spare width and so pushes the clock to the trailing edge.
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    append(*spacer);
    if (!removed) {
        auto* clock = PadDraw::symbolImage("clock.arrow.circlepath", 12);
        clock->set_name("morvane-made-file-row-clock");
        clock->add_css_class("morvane-made-file-row-clock");
        append(*clock);
    }
    PadDraw::label(*this, card.name + ", " + card.detail());
}

}  // namespace morvane
