#pragma once
#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include "MorvaneCore/Mobile/MadeFileCard.h"

namespace morvane {

class MacAgent;

// The icon of a made file: its tint in a rounded square with its symbol.
class MorvaneMadeFileTileIcon : public Gtk::Image {
public:
    MorvaneMadeFileTileIcon(const std::string& name, int size);
};

// The "…" menu of a made file: Open, Save to Files, Remove… (the card's menu items that have a
// twin here), and the remove question.
class MorvaneMadeFileMenu : public Gtk::MenuButton {
public:
    MorvaneMadeFileMenu(std::shared_ptr<MacAgent> agent, MadeFileCard card);

private:
    void save();
    void askRemove();

    std::shared_ptr<MacAgent> agent_;
    MadeFileCard card_;
    Gtk::Popover popover_;
    Gtk::Box items_{Gtk::Orientation::VERTICAL};
};

// One full card under an answer: icon, title, status line, Open, the menu and, for a write
// that stopped or failed, its action buttons.
class MorvaneMadeFileCardView : public Gtk::Box {
public:
    MorvaneMadeFileCardView(std::shared_ptr<MacAgent> agent, MadeFileCard card, bool wroteSomething, bool running);
    const MadeFileCard& card() const { return card_; }

private:
    std::shared_ptr<MacAgent> agent_;
    MadeFileCard card_;
    Gtk::Box head_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Box info_{Gtk::Orientation::HORIZONTAL, 10};
    MorvaneMadeFileTileIcon icon_;
    Gtk::Box texts_{Gtk::Orientation::VERTICAL, 1};
    Gtk::Box titleLine_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label title_, tag_{"Updated"}, line_;
    Gtk::Button open_{"Open"};
    std::unique_ptr<MorvaneMadeFileMenu> menu_;
    Gtk::Box placeholder_{Gtk::Orientation::VERTICAL, 7};
    Gtk::Box actions_{Gtk::Orientation::HORIZONTAL, 8};
};

}  // namespace morvane
