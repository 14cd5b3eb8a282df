/*
 * Turns key presses and loss of focus in a one-line entry into a single commit or cancel callback.
 * Whichever comes first sets finished_, and later ones do nothing. Edits reach onChange as they
 * happen, and the caret is placed only once the entry is on screen.
 */
#include "MorvaneMac/UI/Artifact/SheetCellField.h"

namespace morvane {

SheetCellField::SheetCellField(std::int64_t id, const std::string& text, bool selectsAll, bool alignRight)
    : id_(id), selectsAll_(selectsAll) {
    set_name("pad-sheet-field");
    set_text(text);
    set_has_frame(false);
    set_alignment(alignRight ? 1.0f : 0.0f);
    add_css_class("pad-sheet-field");
    signal_changed().connect([this] {
        if (onChange) onChange(get_text());
    });
    auto keys = Gtk::EventControllerKey::create();
    // Capture comes before the entry's own key handling, so Return and Tab end the edit here
    // instead of activating the entry or moving the focus.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            using M = SheetEditorModel::Move;
            auto commit = [this](M move) { finish([this, move] { if (onCommit) onCommit(id_, move); }); };
            switch (keyval) {
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter: commit(M::down); return true;
            case GDK_KEY_Tab: commit(shift ? M::left : M::right); return true;
            // Shift-Tab can arrive under this keyval of its own, which the Tab case would miss.
            case GDK_KEY_ISO_Left_Tab: commit(M::left); return true;
            case GDK_KEY_Escape: finish([this] { if (onCancel) onCancel(id_); }); return true;
            default: return false;
            }
        },
        false);
    add_controller(keys);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this] {
        if (finished_) return;
        finished_ = true;
        // Committed a turn later, after whatever took the focus has run.
        auto report = onCommit;
        std::int64_t id = id_;
        // Holds copies and not this, so the commit still arrives if the field is destroyed before
        // the idle turn; the destructor leaves this handler connected.
        idle_ = Glib::signal_idle().connect([report, id] {
            if (report) report(id, SheetEditorModel::Move::stay);
            return false;
        });
    });
    add_controller(focus);
}

SheetCellField::~SheetCellField() { focusIdle_.disconnect(); }

void SheetCellField::finish(std::function<void()> report) {
    if (finished_) return;
    // Set before reporting: if the report takes the focus away, the leave handler adds no second
    // commit.
    finished_ = true;
    report();
}

void SheetCellField::update(const std::string& text) {
    if (get_text().raw() != text) set_text(text);
}

void SheetCellField::on_map() {
    Gtk::Entry::on_map();
    focusIdle_ = Glib::signal_idle().connect([this] {
        if (!get_mapped()) return false;
        // A plain focus grab would select the whole text, and the next key would then replace it.
        gtk_entry_grab_focus_without_selecting(gobj());
        if (selectsAll_) select_region(0, -1);
        else set_position(-1);
        return false;
    });
}

}  // namespace morvane
