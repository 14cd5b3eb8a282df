#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include "MorvaneCore/MadeFiles/MadeFileCard.h"

namespace morvane {

class MacAgent;

// The remove question of one card or tile, in an alert over the widget's window. The alert
// shows the text taken when the entry was chosen and outlives a card rebuilt meanwhile.
class MorvaneRemoveAsk {
public:
    MorvaneRemoveAsk(std::shared_ptr<MacAgent> agent, MadeFileCard card, Gtk::Widget& over);
    void ask(std::optional<MadeFileRemoveAsk> question);
    const std::optional<MadeFileRemoveAsk>& asking() const;
    // Answers the open question as the alert's buttons do.
    void answer(bool remove);

    struct State;

private:
    std::shared_ptr<State> state_;
    Gtk::Widget& over_;
};

// Saving and sharing a made file's bytes.
namespace MadeFileExport {
// The application's window that has the keyboard, if any.
Gtk::Window* keyWindow();
// A save panel with the name filled in; the copy replaces an existing file only once whole.
void save(const std::filesystem::path& from, const std::string& name, Gtk::Window* over);
// Lets the user pick the program a copy of the file goes to; false with no window to show over.
bool share(const std::filesystem::path& from, const std::string& name, Gtk::Window* over);
// The copy a share hands out, in a folder of the user's cache only the user can enter.
std::optional<std::filesystem::path> shareCopy(const std::filesystem::path& from, const std::string& name);
}  // namespace MadeFileExport

// The entries of a made file's menu: Open, Save…, Share…, then Remove… after a divider.
class MorvaneMadeFileMenuItems : public Gtk::Box {
public:
    // `done` closes the menu that holds the entries before an entry acts.
    MorvaneMadeFileMenuItems(std::shared_ptr<MacAgent> agent, MadeFileCard card, MorvaneRemoveAsk& asking,
                             std::function<void()> done);
};

// The "…" button of a card; nothing at all when the card has no menu.
class MorvaneMadeFileMenu : public Gtk::MenuButton {
public:
    MorvaneMadeFileMenu(std::shared_ptr<MacAgent> agent, MadeFileCard card, MorvaneRemoveAsk& asking);

private:
    Gtk::Popover popover_;
};

}  // namespace morvane
