/*
 * Keeps the made files under one answer in step with the agent. bind() sets up an observer that
 * gathers the facts for a turn and passes them to rebuild(), which throws away all children and
 * creates rows, cards and perhaps a grid of tiles anew. Since views don't survive a rebuild, the
 * arrival times live here and are handed to each new card or tile. Folding changes only expanded_
 * and rebuilds from the facts last shown.
 */
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"

#include <glibmm/main.h>
#include <gtkmm/image.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileTile.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesStyle.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

MorvaneMadeFilesInAnswer::MorvaneMadeFilesInAnswer(std::shared_ptr<MacAgent> agent, UUID turnID, bool live)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), agent_(std::move(agent)) {
    MadeFilesStyle::install();
    set_name("morvane-made-files");
    set_halign(Gtk::Align::FILL);
    bind(turnID, live);
}

void MorvaneMadeFilesInAnswer::bind(UUID turnID, bool live) {
    // Binding the same turn again keeps the times, so files already in place don't come in a
    // second time.
    if (turnID != turnID_) arrivals_.clear();
    turnID_ = turnID;
    live_ = live;
    expanded_ = false;
    bound_ = true;
    // The fields are set before this because the observer reads turnID_ and the rebuild reads
    // live_ and expanded_.
    watch_ = observeChanges(
        [this] {
            Facts facts;
            facts.revision = agent_->madeFiles().revision();
            const UUID chat = agent_->displayedID();
            facts.cards = agent_->madeFileCards(turnID_, chat);
            // Runs parallel to the cards: entry i belongs to card i.
            for (const auto& card : facts.cards) facts.wroteSomething.push_back(agent_->madeFileWroteSomething(card, chat));
            facts.running = agent_->runs().contains(chat);
            return facts;
        },
        [this](const Facts& facts) { rebuild(facts); });
}

// The first request for a file in a live answer records the time, and later ones return the same.
// A card rebuilt 100 ms after that is therefore drawn 100 ms into its movement. In an answer that
// isn't live, a file without a recorded time gets none and shows at once.
std::optional<std::int64_t> MorvaneMadeFilesInAnswer::arrival(UUID fileID) {
    if (auto it = arrivals_.find(fileID); it != arrivals_.end()) return it->second;
    if (!live_) return std::nullopt;
    return arrivals_[fileID] = g_get_monotonic_time();
}

void MorvaneMadeFilesInAnswer::rebuild(const Facts& facts) {
    shown_ = facts;
    while (auto* child = get_first_child()) remove(*child);
    set_visible(!facts.cards.empty());
    if (facts.cards.empty()) return;

    MadeFileAnswerLayout layout(facts.cards, expanded_);
    for (const auto& card : layout.rows) append(*Gtk::make_managed<MorvaneMadeFileRow>(card));
    for (const auto& card : layout.cards) {
        // The layout has its own lists, so the card is looked up in the facts to find its flag. If
        // it isn't there, the index equals the size and the flag counts as false.
        std::size_t at = std::find(facts.cards.begin(), facts.cards.end(), card) - facts.cards.begin();
        bool wrote = at < facts.wroteSomething.size() && facts.wroteSomething[at];
        append(*Gtk::make_managed<MorvaneMadeFileCardView>(agent_, card, wrote, facts.running, arrival(card.fileID)));
    }
    if (!layout.isGrid()) return;
    auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    grid->add_css_class("morvane-made-files-grid");
    auto* tiles = Gtk::make_managed<Gtk::Grid>();
    tiles->set_column_spacing(8);
    tiles->set_row_spacing(8);
    tiles->set_column_homogeneous(true);
    // Fills row by row: with two columns, index 3 would land in column 1 of row 1, both counted
    // from zero.
    for (std::size_t i = 0; i < layout.tiles.size(); ++i)
        tiles->attach(*Gtk::make_managed<MorvaneMadeFileTile>(agent_, layout.tiles[i], arrival(layout.tiles[i].fileID)),
                      int(i % MadeFileAnswerLayout::gridColumns), int(i / MadeFileAnswerLayout::gridColumns));
    grid->append(*tiles);
    if (layout.isFolded || layout.canFold) {
        auto* more = Gtk::make_managed<Gtk::Button>();
        more->set_name("morvane-made-files-more");
        more->add_css_class("morvane-made-files-more");
        more->set_has_frame(false);
        more->set_halign(Gtk::Align::START);
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
        label->append(*Gtk::make_managed<Gtk::Label>(layout.isFolded ? "Show all" : "Show less"));
        label->append(*PadDraw::symbolImage(layout.isFolded ? "chevron.down" : "chevron.up", 10));
        more->set_child(*label);
        more->signal_clicked().connect([this] {
            expanded_ = !expanded_;
            // Deferred: the button being pressed is one of the children rebuilt.
            idle_.disconnect();
            // Returning false makes this run once. Dropping a pending call first means two quick
            // clicks cause a single rebuild, with the final value of expanded_.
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
