/*
 * Provides the menu entries of a made file and what stands behind them: saving or sharing its
 * bytes and asking before it is removed. A chosen entry first closes its popover, then calls the
 * agent or, for removal, fetches a question from the agent and passes it to MorvaneRemoveAsk. That
 * class opens an alert whose response ends in State::answer, the one place here that tells the
 * agent to remove the file. The alert's handler and the asker share the State, so the answer still
 * works once the asker is gone. Dialogs made here are shown without blocking and are deleted after
 * their response.
 */
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileMenu.h"

#include <chrono>

#include <gtkmm/appchooserdialog.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <glibmm/main.h>
#include <glibmm/miscutils.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/UI/Artifact/MacFileActions.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// There is no default case, so a compiler can point out an entry added without a symbol; the last
// return only serves values outside the enumeration.
std::string_view symbol(MadeFileCard::MenuItem item) {
    switch (item) {
        case MadeFileCard::MenuItem::open: return "arrow.up.forward.square";
        case MadeFileCard::MenuItem::saveToFiles: return "square.and.arrow.down";
        case MadeFileCard::MenuItem::share: return "square.and.arrow.up";
        case MadeFileCard::MenuItem::remove: return "trash";
    }
    return "doc";
}

// Returns at once. The dialog owns itself and is deleted by its response; without a window it is
// shown with no parent.
void warn(const std::string& title, const std::string& detail, Gtk::Window* over) {
    auto* dialog = new Gtk::MessageDialog(title, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
    dialog->set_secondary_text(detail);
    if (over) dialog->set_transient_for(*over);
    dialog->signal_response().connect([dialog](int) { delete dialog; });
    dialog->show();
}

}  // namespace

namespace MadeFileExport {

// Gives null when none of the application's windows is active, for instance while another program
// is in front, so callers must expect that.
Gtk::Window* keyWindow() {
    for (auto* window : Gtk::Window::list_toplevels())
        if (window->is_active() && window->get_visible()) return window;
    return nullptr;
}

void save(const std::filesystem::path& from, const std::string& name, Gtk::Window* over) { MacFileActions::save(from, over, name); }

// Puts the copy at shared/<random id>/<name>. The random folder lets two shares of files with the
// same name stand side by side while the receiving program still sees the plain name. Gives
// nothing if the folder can't be made or the copy fails.
std::optional<std::filesystem::path> shareCopy(const std::filesystem::path& from, const std::string& name) {
    // A copy in a folder only this user can enter, so the program it goes to cannot change
    // the stored version behind the index.
    const std::filesystem::path shared = std::filesystem::path(Glib::get_user_cache_dir()) / "morvane" / "shared";
    std::error_code ec;
    // Copies handed out a day ago or more have had their time.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Before the first share the folder doesn't exist; the error code then leaves the iterator at
    // its end and the loop is skipped.
    for (const auto& old : std::filesystem::directory_iterator(shared, ec)) {
        std::error_code unread;
        auto when = old.last_write_time(unread);
        // An entry last written 25 hours ago goes with all its contents, one of 23 hours stays. If
        // its time can't be read, it is left alone.
        if (!unread && when < now - std::chrono::hours(24)) std::filesystem::remove_all(old.path(), unread);
    }
    std::filesystem::path folder = shared / UUID::random().string();
    ec.clear();
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::nullopt;
    // Walks up from the new folder and stops before "morvane", so exactly two folders are narrowed
    // to their owner: the random one and "shared". This comes before the copy, so the bytes are
    // written only after that step.
    for (auto f = folder; f != folder.parent_path().parent_path(); f = f.parent_path())
        std::filesystem::permissions(f, std::filesystem::perms::owner_all, ec);
    auto to = folder / name;
    if (!copyFileAtomically(from, to)) return std::nullopt;
    return to;
}

// True means the chooser is on screen, not that a program was picked or has received the file. The
// copy is made before the user chooses, so a cancelled share leaves it behind for the clean-up of
// a later one.
bool share(const std::filesystem::path& from, const std::string& name, Gtk::Window* over) {
    if (!over) return false;
    auto copy = shareCopy(from, name);
    if (!copy) return false;
    auto file = Gio::File::create_for_path(copy->string());
    auto* chooser = new Gtk::AppChooserDialog(file, *over);
    chooser->set_name("morvane-made-file-share");
    chooser->set_title("Share " + name);
    chooser->set_modal(true);
    chooser->signal_response().connect([chooser, file](int response) {
        if (response == int(Gtk::ResponseType::OK))
            if (auto app = chooser->get_app_info()) {
                try {
                    app->launch(file, MacLaunch::context());
                } catch (const Glib::Error& error) {
                    // The parent window is read from the chooser here, so the chooser may only be
                    // deleted after this.
                    warn("Couldn\u2019t share it.", error.what(), chooser->get_transient_for());
                }
            }
        delete chooser;
    });
    chooser->show();
    return true;
}

}  // namespace MadeFileExport

// Held by the asker and by the handler of an open alert. The agent is held weakly, so a question
// left open doesn't keep it alive.
struct MorvaneRemoveAsk::State {
    std::weak_ptr<MacAgent> agent;
    UUID fileID;
    std::optional<MadeFileRemoveAsk> asking;
    Gtk::MessageDialog* alert = nullptr;

    // Runs for the alert's buttons and for answers given from code. Clearing the question first
    // makes a second answer do nothing, and clearing the alert pointer lets ask() open a new one.
    void answer(bool remove) {
        if (!asking) return;
        asking.reset();
        // The alert goes once its own signal has returned.
        if (auto* gone = std::exchange(alert, nullptr)) {
            gone->hide();
            Glib::signal_idle().connect_once([gone] { delete gone; });
        }
        // With the agent gone, the answer is dropped and nothing is removed.
        if (remove)
            if (auto a = agent.lock()) a->removeMadeFile(a->displayedID(), fileID);
    }
};

MorvaneRemoveAsk::MorvaneRemoveAsk(std::shared_ptr<MacAgent> agent, MadeFileCard card, Gtk::Widget& over)
    : state_(std::make_shared<State>(State{agent, card.fileID, std::nullopt, nullptr})), over_(over) {}

const std::optional<MadeFileRemoveAsk>& MorvaneRemoveAsk::asking() const { return state_->asking; }

void MorvaneRemoveAsk::ask(std::optional<MadeFileRemoveAsk> question) {
    // Only one alert per asker: a further question is ignored while one is open, and so is an
    // empty one.
    if (!question || state_->alert) return;
    state_->asking = std::move(question);
    auto* dialog = new Gtk::MessageDialog(state_->asking->title, false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
    dialog->set_name("morvane-remove-ask");
    dialog->set_secondary_text(state_->asking->message);
    dialog->add_button("Cancel", int(Gtk::ResponseType::CANCEL));
    dialog->add_button(std::string(MadeFileRemoveAsk::confirm), int(Gtk::ResponseType::ACCEPT))->add_css_class("destructive-action");
    // A widget that is not in a window at this point gets an alert without a parent.
    if (auto* window = dynamic_cast<Gtk::Window*>(over_.get_root())) dialog->set_transient_for(*window);
    // The handler keeps the state and not `this`, because the asker is a member of a card that may
    // be destroyed while the alert is up.
    std::shared_ptr<State> state = state_;
    // Any response other than the confirm button, closing the alert included, counts as no.
    dialog->signal_response().connect([state](int response) { state->answer(response == int(Gtk::ResponseType::ACCEPT)); });
    state_->alert = dialog;
    dialog->show();
}

void MorvaneRemoveAsk::answer(bool remove) { state_->answer(remove); }

MorvaneMadeFileMenuItems::MorvaneMadeFileMenuItems(std::shared_ptr<MacAgent> agent, MadeFileCard card, MorvaneRemoveAsk& asking,
                                                   std::function<void()> done)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
    set_name("morvane-made-file-menu-items");
    for (auto item : card.menu()) {
        if (item == MadeFileCard::MenuItem::remove) {
            auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
            divider->set_margin_top(4);
            divider->set_margin_bottom(4);
            append(*divider);
        }
        auto* button = Gtk::make_managed<Gtk::Button>();
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        label->append(*PadDraw::symbolImage(symbol(item), 16));
        auto* text = Gtk::make_managed<Gtk::Label>(std::string(morvane::title(item)));
        text->set_xalign(0);
        label->append(*text);
        button->set_child(*label);
        button->set_has_frame(false);
        button->set_name("morvane-made-file-menu-" + std::string(key(item)));
        if (isDestructive(item)) button->add_css_class("destructive");
        // Agent and card are copied into the handler, but the asker is only referred to, so it
        // must still exist whenever an entry can be clicked.
        button->signal_clicked().connect([agent, card, item, &asking, done] {
            if (done) done();
            switch (item) {
                case MadeFileCard::MenuItem::open: agent->openMadeFile(card, agent->displayedID()); break;
                case MadeFileCard::MenuItem::saveToFiles: agent->saveMadeFile(card, false); break;
                case MadeFileCard::MenuItem::share: agent->saveMadeFile(card, true); break;
                // The question is fetched at the click, so its text fits the file's state at that
                // time. If the agent has none to ask, ask() does nothing.
                case MadeFileCard::MenuItem::remove: asking.ask(agent->removeAsk(agent->displayedID(), card.fileID)); break;
            }
        });
        append(*button);
    }
}

MorvaneMadeFileMenu::MorvaneMadeFileMenu(std::shared_ptr<MacAgent> agent, MadeFileCard card, MorvaneRemoveAsk& asking) {
    set_name("morvane-made-file-menu");
    add_css_class("morvane-made-file-more");
    set_icon_name(std::string(PadSymbols::iconOrFallback("ellipsis")));
    set_has_frame(false);
    set_size_request(28, 28);
    PadDraw::label(*this, "More for " + card.name);
    set_visible(!card.menu().empty());
    // Moves the card away, so the label and the visibility test above have to come first.
    auto* items = Gtk::make_managed<MorvaneMadeFileMenuItems>(std::move(agent), std::move(card), asking, [this] { popover_.popdown(); });
    popover_.set_child(*items);
    popover_.add_css_class("morvane-made-file-popover");
    // The button ends its card, which may end the window: the menu hangs back from its trailing edge.
    popover_.set_position(Gtk::PositionType::BOTTOM);
    popover_.set_halign(Gtk::Align::END);
    set_popover(popover_);
}

}  // namespace morvane
