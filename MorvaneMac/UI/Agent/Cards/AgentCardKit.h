#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <gtkmm.h>

namespace morvane {

// The composer's draft as the cards see it. Reading `text` under observation tracks it, so a
// card redraws as the user types; `focus` gives the composer the keyboard.
struct AgentCardDraft {
    std::function<std::string()> text;
    std::function<void(std::string)> setText;
    std::function<void()> focus;
};

namespace AgentCardKit {
// Loads the cards' style sheet once per display.
void installStyle();
// The widget's name and accessible label, by which tests and assistive tools find it.
void identify(Gtk::Widget& widget, std::string_view name, std::string_view label);
void label(Gtk::Widget& widget, std::string_view label);
// The icon standing in for one of the platform symbols the cards name.
std::string iconName(std::string_view symbol);
// A 30 × 30 rounded badge holding a symbol; `style` is "accent" or "warn".
Gtk::Widget* badge(std::string_view symbol, std::string_view style);
void centre(Gtk::Box& badge, Gtk::Image& symbol);
// Plain buttons: "filled" (ink with card-coloured text), "outlined", or "quiet".
void styleButton(Gtk::Button& button, std::string_view look, int height);
// A card's title (two lines at most) over its one-line subtitle, centred beside the badge.
void titles(Gtk::Box& box, Gtk::Label& title, Gtk::Label& subtitle);
}  // namespace AgentCardKit

}  // namespace morvane
