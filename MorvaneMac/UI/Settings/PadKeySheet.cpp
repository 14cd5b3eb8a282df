/*
 * Shows one provider's API key in a sheet where it can be entered, replaced or removed. rebuild()
 * throws away the widgets and draws one of two layouts, an entry field or the masked stored key,
 * as entryMode() decides; refresh() redraws only the feedback and the state of the buttons as the
 * draft changes. The draft lives in draft_, and the field mirrors it. save() and remove() write to
 * the agent settings, then call dismiss_ on success, or keep the sheet open with the reason in
 * failure_.
 */
#include "MorvaneMac/UI/Settings/PadKeySheet.h"

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Providers/MobileKeyCheck.h"
#include "MorvaneKit/Providers/MobileKeyMask.h"
#include "MorvaneKit/Providers/MobileKeyRemoval.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Settings/PadSettingsLook.h"

namespace morvane {

namespace {
Gtk::Label* text(const std::string& value, const char* cssClass) {
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    if (cssClass) label->add_css_class(cssClass);
    label->set_xalign(0);
    label->set_wrap(true);
    return label;
}
}  // namespace

// The mode is part of the id, so adding and editing a key for the same provider count as two
// targets: the raw value is followed by "-true" when editing and "-false" otherwise.
std::string PadKeySheet::Target::id() const { return std::string(rawValue(provider)) + "-" + (editing ? "true" : "false"); }

PadKeySheet::PadKeySheet(Target target, MacAgentSettings& settings, std::function<void()> dismiss)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 18), target_(target), settings_(settings), dismiss_(std::move(dismiss)) {
    PadSettingsLook::install();
    add_css_class("pad-key-sheet");
    set_name("pad-key-sheet");
    set_size_request(460, -1);
    // Calls the four margin setters in turn through member pointers, giving each side 24.
    for (auto side : {&Gtk::Widget::set_margin_start, &Gtk::Widget::set_margin_end, &Gtk::Widget::set_margin_top, &Gtk::Widget::set_margin_bottom})
        (this->*side)(24);
    // Escape is Cancel, wherever the keyboard is in the sheet's window.
    auto keys = Gtk::ShortcutController::create();
    keys->set_scope(Gtk::ShortcutScope::GLOBAL);
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape, Gdk::ModifierType(0)),
                                             Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                 if (dismiss_) dismiss_();
                                                 return true;
                                             })));
    add_controller(keys);
    rebuild();
}

// A clipboard read may still be pending and the removal question may still be open; neither may
// outlive the sheet.
PadKeySheet::~PadKeySheet() {
    reading_->cancel();
    removeAsk_.reset();
}

// Sets the draft from code rather than from typing. While updating_ is set, the field's change
// handler returns at once, so it neither writes draft_ back nor refreshes a second time. In the
// stored-key layout field_ is null and only draft_ changes.
void PadKeySheet::setDraft(std::string draft) {
    draft_ = std::move(draft);
    if (field_ && std::string(field_->get_text()) != draft_) {
        updating_ = true;
        field_->set_text(draft_);
        updating_ = false;
    }
    refresh();
}

// Replaces the whole draft instead of inserting at the cursor. Trimming lets a key copied along
// with its line break pass as the bare key; typed text is not trimmed here.
void PadKeySheet::paste(const std::string& pasted) { setDraft(Text::trimmingWhitespaceAndNewlines(pasted)); }

// Only switches the layout. The stored key is untouched until save() succeeds, so cancelling from
// here leaves it in place.
void PadKeySheet::replace() {
    replacing_ = true;
    draft_.clear();
    rebuild();
}

void PadKeySheet::save() {
    // Checked again here because Return in the field calls save() even while the Save button is
    // insensitive.
    if (MobileKeyCheck::check(draft_, rawValue(target_.provider)).kind != MobileKeyCheck::Kind::ready) return;
    auto stored = settings_.setAPIKey(draft_, target_.provider);
    if (!stored) {
        // The old key stays; the draft stays too, so the user can try again.
        failure_ = stored.error().message();
        // A refresh is enough to show the reason, and unlike rebuild() it keeps the field, with
        // its text and focus.
        refresh();
        return;
    }
    // Moves the agent to this provider only when its current one has no key. With A current and a
    // key saved for B, B takes over if A has no key, and A stays if it has one.
    if (target_.provider != settings_.provider() && !settings_.apiKey(settings_.provider())) settings_.setProvider(target_.provider);
    draft_.clear();
    // Called last, so nothing here relies on the sheet once its owner has been told to close it.
    if (dismiss_) dismiss_();
}

void PadKeySheet::remove() {
    // An empty optional stands for no key, so removal goes through the same setter as saving.
    auto removed = settings_.setAPIKey(std::nullopt, target_.provider);
    if (!removed) {
        failure_ = removed.error().message();
        rebuild();
        return;
    }
    if (dismiss_) dismiss_();
}

void PadKeySheet::rebuild() {
    while (auto* child = get_first_child()) Gtk::Box::remove(*child);
    // These point at managed children that have just been removed. Each layout sets only the ones
    // it creates, so the rest must read as null, not as dead widgets.
    field_ = nullptr, fieldBox_ = nullptr, feedback_ = nullptr, save_ = nullptr, clear_ = nullptr, pasteButton_ = nullptr;
    const auto preset = ProviderCatalog::preset(target_.provider);
    // Read once, so that the title, the body and the buttons all belong to the same layout.
    const bool entry = entryMode();

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    auto* title = text(entry ? "Add " + preset.name + " key" : preset.shortName + " key", "pad-key-title");
    title->set_name("pad-key-title");
    header->append(*title);
    header->append(*text(preset.isGateway() ? "Gateway \u00B7 one key, many models" : preset.host(), "pad-settings-subtitle"));
    append(*header);

    if (entry) {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
        column->append(*text("API key", "pad-settings-card-title"));
        fieldBox_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        fieldBox_->add_css_class("pad-key-field");
        field_ = Gtk::make_managed<Gtk::PasswordEntry>();
        field_->set_hexpand(true);
        field_->set_show_peek_icon(false);
        field_->property_placeholder_text() = preset.keyPlaceholder;
        field_->set_name("pad-key-field");
        // Filled before the change handler is connected, so restoring the draft does not trigger a
        // refresh while half of the widgets are still missing.
        field_->set_text(draft_);
        field_->signal_changed().connect([this] {
            if (updating_) return;
            draft_ = field_->get_text();
            refresh();
        });
        // The unary plus turns the captureless lambda into the plain function pointer that the C
        // signal needs; the sheet travels as its user data.
        g_signal_connect(field_->gobj(), "activate", G_CALLBACK(+[](GtkPasswordEntry*, gpointer sheet) { static_cast<PadKeySheet*>(sheet)->save(); }), this);
        fieldBox_->append(*field_);
        clear_ = Gtk::make_managed<Gtk::Button>();
        clear_->set_child(*PadDraw::symbolImage("xmark.circle.fill", 14));
        clear_->add_css_class("flat");
        PadDraw::identify(*clear_, "pad-key-clear", "Clear Key");
        clear_->signal_clicked().connect([this] { setDraft(""); });
        fieldBox_->append(*clear_);
        pasteButton_ = Gtk::make_managed<Gtk::Button>("Paste");
        pasteButton_->add_css_class("flat");
        PadDraw::identify(*pasteButton_, "pad-key-paste", "Paste");
        pasteButton_->signal_clicked().connect([this] {
            auto clipboard = get_clipboard();
            // track_obj drops the callback if the sheet is destroyed while the read is pending.
            // The lambda holds its own reference to the clipboard because it needs it to finish
            // the read.
            clipboard->read_text_async(sigc::track_obj([this, clipboard](const Glib::RefPtr<Gio::AsyncResult>& result) {
                try {
                    paste(clipboard->read_text_finish(result));
                } catch (const Glib::Error& error) {
                    // Cancelling comes from the destructor, so the draft is left alone. Any other
                    // error, such as a clipboard without text, counts as pasting nothing and
                    // leaves an empty draft.
                    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
                    paste("");
                }
            }, *this), reading_);
        });
        fieldBox_->append(*pasteButton_);
        column->append(*fieldBox_);
        feedback_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        column->append(*feedback_);
        append(*column);
    } else {
        auto* card = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
        card->add_css_class("pad-settings-card-body");
        auto* keyLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        keyLine->set_size_request(-1, 52);
        auto* keyTitle = text("Key", "pad-settings-row-title");
        keyTitle->set_hexpand(true);
        keyTitle->set_margin_start(16);
        keyLine->append(*keyTitle);
        // The key may be absent, in which case the line stays blank. The label gets only what
        // MobileKeyMask makes of the key.
        auto saved = settings_.apiKey(target_.provider);
        auto* masked = text(saved ? MobileKeyMask::row(*saved) : "", "pad-settings-mono");
        masked->set_name("pad-key-masked");
        masked->set_margin_end(16);
        keyLine->append(*masked);
        card->append(*keyLine);
        card->append(*Gtk::make_managed<Gtk::Separator>());
        auto* replaceButton = Gtk::make_managed<Gtk::Button>("Replace key");
        replaceButton->add_css_class("pad-settings-action");
        replaceButton->set_halign(Gtk::Align::END);
        replaceButton->set_margin_end(16);
        PadDraw::identify(*replaceButton, "pad-key-replace", "Replace key");
        replaceButton->signal_clicked().connect([this] { replace(); });
        card->append(*replaceButton);
        append(*card);
        // This layout has no draft to judge, but it needs the box to show why a removal failed.
        feedback_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        append(*feedback_);
    }

    if (entry) {
        auto* help = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
        help->append(*text(preset.keyHelp, "pad-settings-row-detail"));
        auto* link = Gtk::make_managed<Gtk::LinkButton>(preset.keyPageURL, "Get a " + preset.shortName + " key");
        link->set_halign(Gtk::Align::START);
        help->append(*link);
        append(*help);
    }
    auto* stays = text(settings_.keysStay() + " Sent only to " + preset.host() + ".", "pad-settings-row-detail");
    stays->set_name("pad-key-sheet-stays");
    append(*stays);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    if (!entry) {
        auto* removeButton = Gtk::make_managed<Gtk::Button>("Remove key\u2026");
        removeButton->add_css_class("pad-settings-action");
        removeButton->add_css_class("pad-destructive");
        PadDraw::identify(*removeButton, "pad-key-remove", "Remove key\u2026");
        // The preset is captured by value because the click comes long after rebuild() and its
        // locals are gone.
        removeButton->signal_clicked().connect([this, preset] {
            auto* root = dynamic_cast<Gtk::Window*>(get_root());
            // The sheet owns its question: a sheet closed while it asks takes the question along.
            removeAsk_ = std::make_unique<Gtk::MessageDialog>(MobileKeyRemoval::title(preset.shortName), false, Gtk::MessageType::WARNING,
                                                              Gtk::ButtonsType::NONE, true);
            auto& dialog = *removeAsk_;
            if (root) dialog.set_transient_for(*root);
            dialog.set_secondary_text(MobileKeyRemoval::message(preset.shortName, target_.provider == settings_.provider(), std::nullopt));
            dialog.add_button("Cancel", Gtk::ResponseType::CANCEL);
            dialog.add_button("Remove Key", Gtk::ResponseType::ACCEPT)->add_css_class("destructive-action");
            dialog.signal_response().connect(sigc::track_obj([this](int response) {
                // The dialog is hidden before remove() redraws or closes the sheet. Closing it by
                // any other means gives a response other than ACCEPT, which leaves the key stored.
                removeAsk_->hide();
                if (response == Gtk::ResponseType::ACCEPT) remove();
            }, *this));
            dialog.show();
        });
        buttons->append(*removeButton);
    }
    // The empty box takes up the spare width, keeping Remove at the start of the row and the other
    // buttons at its end.
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    buttons->append(*space);
    // With a stored key on show nothing is pending, hence "Done". In the entry layout the same
    // call abandons the draft.
    auto* cancel = Gtk::make_managed<Gtk::Button>(entry ? "Cancel" : "Done");
    cancel->set_name("pad-key-cancel");
    cancel->signal_clicked().connect([this] { if (dismiss_) dismiss_(); });
    buttons->append(*cancel);
    if (entry) {
        save_ = Gtk::make_managed<Gtk::Button>("Save");
        save_->add_css_class("suggested-action");
        save_->set_name("pad-key-save");
        save_->signal_clicked().connect([this] { save(); });
        buttons->append(*save_);
    }
    append(*buttons);
    // Runs last because it uses the field box, the buttons and the feedback box made above.
    refresh();
}

// Brings the sheet in line with draft_ and failure_ without touching the field's text. The field
// box, Clear, Paste and Save are used only in entry mode, the one layout that creates them.
void PadKeySheet::refresh() {
    if (!feedback_) return;
    while (auto* child = feedback_->get_first_child()) feedback_->remove(*child);
    if (entryMode()) {
        auto check = MobileKeyCheck::check(draft_, rawValue(target_.provider));
        bool wrong = check.kind == MobileKeyCheck::Kind::wrongKind;
        if (wrong) fieldBox_->add_css_class("pad-wrong");
        else fieldBox_->remove_css_class("pad-wrong");
        // Clear and Paste share one place: an empty draft shows Paste, and anything else shows
        // Clear.
        clear_->set_visible(!draft_.empty());
        pasteButton_->set_visible(draft_.empty());
        save_->set_sensitive(check.kind == MobileKeyCheck::Kind::ready);
        // Only a key of the wrong kind is called out, with a link to where the right one is found.
        // A draft that is neither wrong nor ready just keeps Save insensitive, so someone still
        // typing is not scolded.
        if (wrong) {
            auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
            box->add_css_class("pad-key-wrong");
            auto* heading = text(check.title, "pad-settings-row-title");
            heading->set_name("pad-key-wrong-kind");
            box->append(*heading);
            box->append(*text(check.detail, "pad-settings-row-detail"));
            auto* link = Gtk::make_managed<Gtk::LinkButton>(ProviderCatalog::preset(target_.provider).keyPageURL, check.link);
            link->set_halign(Gtk::Align::START);
            box->append(*link);
            feedback_->append(*box);
        } else if (check.kind == MobileKeyCheck::Kind::ready && check.note) {
            feedback_->append(*text(*check.note, "pad-key-note"));
        }
    }
    // Added after the check's own words and in both layouts, since save() fails in one and
    // remove() in the other.
    if (!failure_.empty()) {
        auto* failure = text(failure_, "pad-key-wrong");
        failure->set_name("pad-key-failure");
        feedback_->append(*failure);
    }
}

}  // namespace morvane
