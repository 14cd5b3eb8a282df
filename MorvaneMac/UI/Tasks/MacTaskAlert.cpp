/*
 * Builds a hidden layer with a centred card, which present fills and shows and withdraw hides
 * again. Neither Escape nor a button hides the layer by itself: each only runs its callback, and
 * the owner decides when to call withdraw.
 */
#include "MorvaneMac/UI/Tasks/MacTaskAlert.h"

#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

MacTaskAlert::MacTaskAlert(const std::string& identifier, std::function<void()> dismissed)
    : Gtk::Box(Gtk::Orientation::VERTICAL), dismissed_(std::move(dismissed)) {
    set_name(identifier);
    add_css_class("pad-task-alert-layer");
    set_hexpand(true);
    set_vexpand(true);
    card_.add_css_class("pad-task-alert");
    card_.set_halign(Gtk::Align::CENTER);
    card_.set_valign(Gtk::Align::CENTER);
    card_.set_vexpand(true);
    card_.set_size_request(260, -1);
    append(card_);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // Returning false passes other keys on, so typing in the field and moving between
            // buttons still work.
            if (key != GDK_KEY_Escape) return false;
            if (dismissed_) dismissed_();
            return true;
        },
        false);
    add_controller(keys);
    set_visible(false);
}

void MacTaskAlert::present(const std::string& title, const std::string& message, Gtk::Entry* field, std::vector<Button> buttons) {
    while (auto* child = card_.get_first_child()) card_.remove(*child);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("pad-task-alert-title");
    heading->set_wrap(true);
    card_.append(*heading);
    if (!message.empty()) {
        auto* text = Gtk::make_managed<Gtk::Label>(message);
        text->set_wrap(true);
        text->set_max_width_chars(34);
        text->set_justify(Gtk::Justification::CENTER);
        card_.append(*text);
    }
    if (field) card_.append(*field);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    for (auto& b : buttons) {
        auto* button = Gtk::make_managed<Gtk::Button>(b.title);
        button->set_name(b.identifier);
        PadDraw::label(*button, b.title);
        if (b.destructive) button->add_css_class("destructive-action");
        // The action is copied into the slot because `buttons` ends with this call.
        button->signal_clicked().connect([action = b.action] {
            if (action) action();
        });
        row->append(*button);
    }
    card_.append(*row);
    // The layer is shown before focus moves into it. Focus has to be inside, since the Escape
    // controller sits on the layer and gets keys on their way to or from the focused widget.
    set_visible(true);
    if (field) field->grab_focus();
    else if (auto* first = row->get_first_child()) first->grab_focus();
}

void MacTaskAlert::withdraw() { set_visible(false); }

}  // namespace morvane
