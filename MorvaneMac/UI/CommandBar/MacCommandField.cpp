#include "MorvaneMac/UI/CommandBar/MacCommandField.h"

namespace morvane {

MacCommandField::MacCommandField(const std::string& text, const std::string& placeholder, bool selectsAll, Handlers handlers)
    : handlers_(std::move(handlers)), selectsAll_(selectsAll) {
    set_name("mac-command-field");
    add_css_class("mac-command-field");
    set_has_frame(false);
    set_placeholder_text(placeholder);
    set_hexpand(true);
    set_valign(Gtk::Align::CENTER);
    updating_ = true;
    set_text(text);
    updating_ = false;
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, placeholder.c_str(), -1);

    signal_changed().connect([this] {
        if (!updating_ && handlers_.onChange) handlers_.onChange(get_text());
    });

    // Ahead of the entry's own bindings, so Return never activates and Escape never clears.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(sigc::mem_fun(*this, &MacCommandField::onKey), false);
    add_controller(keys);

    // Deferred to the next turn of the main loop, when the field is in its window.
    idle_ = Glib::signal_idle().connect([this] {
        focusOnce();
        return false;
    });
}

MacCommandField::~MacCommandField() { idle_.disconnect(); }

void MacCommandField::focusOnce() {
    if (!get_root()) return;
    grab_focus_without_selecting();
    if (selectsAll_) {
        select_region(0, -1);
    } else {
        set_position(-1);
    }
}

void MacCommandField::update(const std::string& text) {
    if (get_text().raw() == text) return;
    updating_ = true;
    set_text(text);
    set_position(-1);
    updating_ = false;
}

bool MacCommandField::onKey(guint keyval, guint, Gdk::ModifierType state) {
    const bool control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
    switch (keyval) {
        case GDK_KEY_Up:
            if (handlers_.onMove) handlers_.onMove(-1);
            return true;
        case GDK_KEY_Down:
            if (handlers_.onMove) handlers_.onMove(1);
            return true;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            if (handlers_.onSubmit) handlers_.onSubmit(control);
            return true;
        case GDK_KEY_Escape:
            if (handlers_.onCancel) handlers_.onCancel();
            return true;
        default:
            return false;
    }
}

}  // namespace morvane
