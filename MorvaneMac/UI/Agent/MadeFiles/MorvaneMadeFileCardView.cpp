/*
 * Lays out one made file as a full card, entirely in the constructor, from the copy of the card
 * state it is given. From top to bottom it stacks a head row (icon, title, status, Open, menu),
 * grey placeholder bars while the file is being written, and a row of action buttons. Nothing here
 * updates a card that already stands, so a new state is shown by building a new view. Clicks go to
 * the agent with the held card and the chat on display at that moment, while the menu reaches the
 * remove question through the view's own asking_.
 */
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"

#include <gtkmm/snapshot.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesStyle.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
// A grey capsule over a share of the width it is given.
class PlaceholderBar : public Gtk::Widget {
public:
    // The fraction is the share of the allotted width that gets painted: 0.78 in a bar 300 wide
    // draws 234.
    explicit PlaceholderBar(double fraction) : fraction_(fraction) {
        set_hexpand(true);
        add_css_class("morvane-made-file-bar");
    }

protected:
    // The height is fixed at 6 and no width is asked for, so the bars never widen the card;
    // hexpand is what gives them their width.
    void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int&, int&) const override {
        minimum = natural = orientation == Gtk::Orientation::VERTICAL ? 6 : 0;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        graphene_rect_t bar = GRAPHENE_RECT_INIT(0, 0, float(get_width() * fraction_), 6);
        // A radius of 3 is half the height of 6, which makes the ends full half circles. The
        // colour is resolved at each draw, so a redraw after a switch between light and dark picks
        // up the right one.
        PadDraw::appendRoundedFill(snapshot->gobj(), bar, 3, MorvaneStyle::ink(0.08).resolve(PadAppearance::shared().dark()));
    }

private:
    double fraction_;
};
}  // namespace

// asking_ is built from the members agent_ and card_, since the parameters have been moved from by
// then. This relies on asking_ being declared after both in the class.
MorvaneMadeFileCardView::MorvaneMadeFileCardView(std::shared_ptr<MacAgent> agent, MadeFileCard card, bool wroteSomething,
                                                 bool running, std::optional<std::int64_t> arrival)
    : MorvaneArrivingBox(Gtk::Orientation::VERTICAL, 10, MorvaneArrivalMotion{}), agent_(std::move(agent)),
      card_(std::move(card)), asking_(agent_, card_, *this) {
    MadeFilesStyle::install();
    set_name("morvane-made-file-card");
    add_css_class("morvane-made-file-card");
    // Being written wins over being cut short, so the card carries at most one of the two classes.
    if (card_.isBeingWritten()) add_css_class("writing");
    else if (card_.isCutShort()) add_css_class("warning");

    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    auto* info = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    MadeFileTile tile = MadeFileTile::of(card_.name, card_.downloaded);
    info->append(*Gtk::make_managed<MorvaneMadeFileTileIcon>(tile.tint, tile.symbol, 36));
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    texts->set_valign(Gtk::Align::CENTER);
    auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* title = Gtk::make_managed<Gtk::Label>(tile.title);
    title->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    title->set_xalign(0);
    title->add_css_class("morvane-made-file-title");
    titleLine->append(*title);
    if (card_.showsUpdatedTag()) {
        auto* tag = Gtk::make_managed<Gtk::Label>("Updated");
        tag->set_name("morvane-made-file-updated");
        tag->add_css_class("morvane-made-file-tag");
        titleLine->append(*tag);
    }
    texts->append(*titleLine);
    // Without a line there is no status row at all, and the title stands alone, centred against
    // the icon.
    if (auto text = card_.line()) {
        auto* status = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
        if (card_.isBeingWritten()) status->append(*Gtk::make_managed<MorvaneOrb>(10, false, true));
        auto* line = Gtk::make_managed<Gtk::Label>(*text);
        line->set_name("morvane-made-file-line");
        line->set_xalign(0);
        // A warning may wrap onto a second line before it is cut with an ellipsis; other lines
        // stay on one.
        line->set_wrap(card_.lineIsWarning());
        line->set_lines(card_.lineIsWarning() ? 2 : 1);
        line->set_ellipsize(Pango::EllipsizeMode::END);
        line->add_css_class("morvane-made-file-line");
        if (card_.isBeingWritten()) line->add_css_class("accent");
        else if (card_.lineIsWarning()) line->add_css_class("warning");
        status->append(*line);
        texts->append(*status);
    }
    info->append(*texts);
    info->set_name("morvane-made-file");
    PadDraw::label(*info, card_.name + ", " + card_.detail());
    info->set_hexpand(true);
    head->append(*info);
    if (card_.canOpen()) {
        auto* open = Gtk::make_managed<Gtk::Button>("Open");
        open->set_name("morvane-made-file-open");
        open->add_css_class("morvane-made-file-open");
        open->set_valign(Gtk::Align::CENTER);
        // The chat is read at the click and not when the card is built, so it is the one on
        // display at that time.
        open->signal_clicked().connect([this] { agent_->openMadeFile(card_, agent_->displayedID()); });
        head->append(*open);
    }
    auto* menu = Gtk::make_managed<MorvaneMadeFileMenu>(agent_, card_, asking_);
    menu->set_valign(Gtk::Align::CENTER);
    head->append(*menu);
    append(*head);

    if (card_.isBeingWritten()) {
        auto* placeholder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 7);
        placeholder->add_css_class("morvane-made-file-placeholder");
        // The bars are only decoration, so assistive technology is told to skip them. The -1 ends
        // the variable argument list.
        gtk_accessible_update_state(GTK_ACCESSIBLE(placeholder->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
        for (double width : {0.78, 0.92, 0.55}) placeholder->append(*Gtk::make_managed<PlaceholderBar>(width));
        append(*placeholder);
    }
    auto actions = card_.actions(wroteSomething);
    // While the chat is running the actions are held back, even if the card offers some.
    if (!actions.empty() && !running) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        for (auto action : actions) {
            auto* button = Gtk::make_managed<Gtk::Button>(std::string(morvane::title(action)));
            button->set_name("morvane-made-file-" + std::string(key(action)));
            button->add_css_class("morvane-made-file-action");
            button->add_css_class(std::string(key(action)));
            // The action is captured by value because the loop variable is gone by the time of a
            // click.
            button->signal_clicked().connect([this, action] { agent_->madeFileAction(action, card_, agent_->displayedID()); });
            row->append(*button);
        }
        append(*row);
    }
    arrive(arrival);
}

}  // namespace morvane
