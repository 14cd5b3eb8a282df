#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"

#include <glibmm/main.h>
#include <gtkmm/gestureclick.h>

#include "MorvaneCore/Mobile/ArtifactKind.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"

namespace morvane {

namespace {
void accessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}
}  // namespace

namespace {

// A slim row: an earlier version or a removed file.
Gtk::Widget* row(const std::shared_ptr<MacAgent>& agent, const MadeFileCard& card) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    box->set_name("morvane-made-file-row");
    box->add_css_class("morvane-made-file-row");
    if (card.status.kind == MadeFileCard::Status::Kind::removed) box->add_css_class("removed");
    box->append(*Gtk::make_managed<MorvaneMadeFileTileIcon>(card.name, 16));
    auto* name = Gtk::make_managed<Gtk::Label>(card.name);
    name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    box->append(*name);
    auto* text = Gtk::make_managed<Gtk::Label>(card.rowText().value_or(""));
    text->add_css_class("dim-label");
    box->append(*text);
    accessibleLabel(*box, card.label());
    if (card.canOpen()) {
        auto click = Gtk::GestureClick::create();
        std::weak_ptr<MacAgent> weak = agent;
        click->signal_released().connect([weak, card](int, double, double) {
            if (auto a = weak.lock()) a->openMadeFile(card, a->displayedID());
        });
        box->add_controller(click);
    }
    return box;
}

// A tile of the grid: icon, title and the card's short status; a click opens the file.
Gtk::Widget* tile(const std::shared_ptr<MacAgent>& agent, const MadeFileCard& card) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("morvane-made-file-tile");
    button->set_has_frame(false);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    box->append(*Gtk::make_managed<MorvaneMadeFileTileIcon>(card.name, 32));
    auto* title = Gtk::make_managed<Gtk::Label>(MadeFileTile::of(card.name, false).title);
    title->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    title->set_max_width_chars(14);
    box->append(*title);
    auto* detail = Gtk::make_managed<Gtk::Label>(card.detail());
    detail->add_css_class("dim-label");
    detail->set_ellipsize(Pango::EllipsizeMode::END);
    detail->set_max_width_chars(14);
    box->append(*detail);
    button->set_child(*box);
    accessibleLabel(*button, card.label());
    button->set_sensitive(card.canOpen());
    std::weak_ptr<MacAgent> weak = agent;
    button->signal_clicked().connect([weak, card] {
        if (auto a = weak.lock()) a->openMadeFile(card, a->displayedID());
    });
    return button;
}

}  // namespace

MorvaneMadeFilesInAnswer::MorvaneMadeFilesInAnswer(std::shared_ptr<MacAgent> agent, UUID turnID, bool live)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), agent_(std::move(agent)) {
    set_name("morvane-made-files");
    set_halign(Gtk::Align::FILL);
    bind(turnID, live);
}

void MorvaneMadeFilesInAnswer::bind(UUID turnID, bool live) {
    turnID_ = turnID;
    live_ = live;
    expanded_ = false;
    watch_ = observeChanges(
        [this] {
            Facts facts;
            facts.revision = agent_->madeFiles().revision();
            const UUID chat = agent_->displayedID();
            facts.cards = agent_->madeFileCards(turnID_, chat);
            for (const auto& card : facts.cards) facts.wroteSomething.push_back(agent_->madeFileWroteSomething(card, chat));
            facts.running = agent_->runs().contains(chat);
            return facts;
        },
        [this](const Facts& facts) { rebuild(facts); });
}

void MorvaneMadeFilesInAnswer::rebuild(const Facts& facts) {
    shown_ = facts;
    while (auto* child = get_first_child()) remove(*child);
    set_visible(!facts.cards.empty());
    if (facts.cards.empty()) return;

    MadeFileAnswerLayout layout(facts.cards, expanded_);
    for (const auto& card : layout.rows) append(*row(agent_, card));
    for (const auto& card : layout.cards) {
        std::size_t at = std::find(facts.cards.begin(), facts.cards.end(), card) - facts.cards.begin();
        bool wrote = at < facts.wroteSomething.size() && facts.wroteSomething[at];
        append(*Gtk::make_managed<MorvaneMadeFileCardView>(agent_, card, wrote, facts.running));
    }
    if (!layout.isGrid()) return;
    auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    grid->add_css_class("morvane-made-files-grid");
    auto* tiles = Gtk::make_managed<Gtk::Grid>();
    tiles->set_column_spacing(8);
    tiles->set_row_spacing(8);
    tiles->set_column_homogeneous(true);
    for (std::size_t i = 0; i < layout.tiles.size(); ++i)
        tiles->attach(*tile(agent_, layout.tiles[i]), int(i % MadeFileAnswerLayout::gridColumns), int(i / MadeFileAnswerLayout::gridColumns));
    grid->append(*tiles);
    if (layout.isFolded || layout.canFold) {
        auto* more = Gtk::make_managed<Gtk::Button>();
        more->set_name("morvane-made-files-more");
        more->set_has_frame(false);
        more->set_halign(Gtk::Align::START);
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
        label->append(*Gtk::make_managed<Gtk::Label>(layout.isFolded ? "Show all" : "Show less"));
        label->append(*Gtk::make_managed<Gtk::Image>(Glib::ustring(layout.isFolded ? "pan-down-symbolic" : "pan-up-symbolic")));
        more->set_child(*label);
        more->signal_clicked().connect([this] {
            expanded_ = !expanded_;
            // Deferred: the button being pressed is one of the children rebuilt.
            idle_.disconnect();
            idle_ = Glib::signal_idle().connect([this] {
                rebuild(shown_);
                return false;
            });
        });
        grid->append(*more);
    }
    append(*grid);
}

}  // namespace morvane
