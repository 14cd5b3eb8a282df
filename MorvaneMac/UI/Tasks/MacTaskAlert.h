#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtkmm.h>

namespace morvane {

// An alert laid over the window's content: a dimmed layer that takes every click, and a card
// with a title, a message or a field, and its buttons. Escape dismisses it.
class MacTaskAlert : public Gtk::Box {
public:
    struct Button {
        std::string title;
        std::string identifier;
        bool destructive = false;
        std::function<void()> action;
    };
    MacTaskAlert(const std::string& identifier, std::function<void()> dismissed);
    // Replaces the card's content; `field` is shown (with its placeholder) when not null.
    void present(const std::string& title, const std::string& message, Gtk::Entry* field, std::vector<Button> buttons);
    void withdraw();

private:
    Gtk::Box card_{Gtk::Orientation::VERTICAL, 10};
    std::function<void()> dismissed_;
};

}  // namespace morvane
