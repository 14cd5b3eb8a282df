/*
 * Wraps a GTK text view so that the user's edits are reported to the owner while the owner's own
 * changes are applied without an echo. `updating_` separates the two directions: `setText` and
 * `applyCaretRequest` raise it around their buffer calls, and the buffer's signals report nothing
 * while it is up. Keys reach `onKey` before the text view, are offered to `caret_->keys`, then to
 * `returnAction`, and otherwise go on to the view. Focus requests and focus reports both wait for
 * an idle callback, with `lastFocused_` holding the latest state asked for or seen.
 */
#include "MorvaneMac/UI/Agent/MorvaneComposerField.h"

#include <cmath>

#include "MorvaneCore/Foundation/UTF16.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

std::optional<MorvaneComposerKey> morvaneComposerKey(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Up: return MorvaneComposerKey::up;
        case GDK_KEY_Down: return MorvaneComposerKey::down;
        case GDK_KEY_Return:
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Enter: return MorvaneComposerKey::pick;
        case GDK_KEY_Escape: return MorvaneComposerKey::close;
        default: return std::nullopt;
    }
}

namespace {
// Masking with this drops Caps Lock and pointer button bits, which would otherwise make a bare key
// look modified in `onKey`.
const Gdk::ModifierType held = Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                                Gdk::ModifierType::SUPER_MASK | Gdk::ModifierType::META_MASK;
bool has(Gdk::ModifierType state, Gdk::ModifierType bit) { return (state & bit) == bit; }
bool isReturn(guint keyval) { return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter; }
}  // namespace

// The order settles combinations: composition comes first, and Shift or Alt beats Ctrl, so
// Ctrl+Shift+Return breaks the line. Only the Ctrl case looks at `empty`; plain Return in an empty
// field still gives `send`.
MorvaneComposerField::ReturnAction MorvaneComposerField::returnAction(Gdk::ModifierType modifiers, bool composing, bool empty) {
    if (composing) return ReturnAction::platform;
    if (has(modifiers, Gdk::ModifierType::SHIFT_MASK) || has(modifiers, Gdk::ModifierType::ALT_MASK)) return ReturnAction::lineBreak;
    if (has(modifiers, Gdk::ModifierType::CONTROL_MASK)) return empty ? ReturnAction::platform : ReturnAction::steer;
    return ReturnAction::send;
}

MorvaneComposerField::MorvaneComposerField(const std::string& identifier, int maxLines, MorvaneComposerCaret* caret, Handlers handlers)
    : Gtk::Box(Gtk::Orientation::VERTICAL), caret_(caret), handlers_(std::move(handlers)) {
    add_css_class("morvane-composer-field");
    set_hexpand(true);
    view_.set_name(identifier);
    PadDraw::label(view_, "Message");
    view_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    view_.set_accepts_tab(false);
    view_.set_top_margin(0);
    view_.set_bottom_margin(0);
    view_.set_left_margin(0);
    view_.set_right_margin(0);
    view_.add_css_class("morvane-composer-text");
    view_.set_hexpand(true);

    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_has_frame(false);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_child(view_);
    // Measured once, at construction: a 20 pixel line with `maxLines` 6 gives a range of 20 to 120
    // pixels. A `maxLines` below 1 counts as 1, so the maximum can't fall below the minimum.
    const int line = lineHeight();
    scroller_.set_min_content_height(line);
    scroller_.set_max_content_height(line * std::max(1, maxLines));

    placeholder_.set_xalign(0);
    placeholder_.set_yalign(0);
    placeholder_.set_valign(Gtk::Align::START);
    placeholder_.set_halign(Gtk::Align::FILL);
    placeholder_.set_ellipsize(Pango::EllipsizeMode::END);
    placeholder_.set_single_line_mode(true);
    placeholder_.set_can_target(false);
    placeholder_.add_css_class("morvane-composer-placeholder");
    placeholder_.set_name(identifier + "-placeholder");
    overlay_.set_child(scroller_);
    overlay_.add_overlay(placeholder_);
    append(overlay_);

    auto buffer = view_.get_buffer();
    buffer->signal_changed().connect([this] {
        // Runs before the `updating_` check because the placeholder must follow the owner's
        // changes too.
        placeholder_.set_visible(view_.get_buffer()->size() == 0);
        if (updating_) return;
        if (handlers_.textChanged) handlers_.textChanged(text());
        reportCaret();
    });
    buffer->property_cursor_position().signal_changed().connect([this] {
        if (!updating_) reportCaret();
    });
    // An input method's composition in progress: Return and the arrows belong to it.
    g_signal_connect(view_.gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* preedit, gpointer self) {
                         static_cast<MorvaneComposerField*>(self)->composing_ = preedit && *preedit;
                     }),
                     this);

    // Ahead of the view's own handling and of any menu accelerator.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(sigc::mem_fun(*this, &MorvaneComposerField::onKey), false);
    view_.add_controller(keys);

    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] { focusChanged(true); });
    focus->signal_leave().connect([this] { focusChanged(false); });
    view_.add_controller(focus);
}

MorvaneComposerField::~MorvaneComposerField() {
    // Both idle callbacks capture `this`, so neither may stay pending once the field is gone.
    focusLater_.disconnect();
    reportLater_.disconnect();
}

int MorvaneComposerField::lineHeight() const {
    auto context = const_cast<Gtk::TextView&>(view_).get_pango_context();
    // Pango measures in units of 1/PANGO_SCALE pixel. A font that reports no line height falls
    // back to ascent plus descent, and the result is rounded up: 19.2 pixels become 20.
    auto metrics = context->get_metrics(context->get_font_description());
    return int(std::ceil(double(metrics.get_height() > 0 ? metrics.get_height() : metrics.get_ascent() + metrics.get_descent()) /
                         PANGO_SCALE));
}

std::string MorvaneComposerField::text() const { return const_cast<Gtk::TextView&>(view_).get_buffer()->get_text(true); }

std::size_t MorvaneComposerField::caretLocation() const {
    auto buffer = const_cast<Gtk::TextView&>(view_).get_buffer();
    // GTK counts the caret in code points. After "a" and one emoji outside the basic plane it says
    // 2, while the UTF-16 offset is 3.
    return UTF16::fromCodePoints(text(), std::size_t(buffer->property_cursor_position().get_value()));
}

void MorvaneComposerField::reportCaret() {
    if (!caret_) return;
    const std::size_t at = caretLocation();
    if (caret_->location.peek() != at) caret_->location = at;
}

void MorvaneComposerField::setPlaceholder(const std::string& placeholder) {
    if (placeholder_.get_text().raw() != placeholder) placeholder_.set_text(placeholder);
}

void MorvaneComposerField::setText(const std::string& value) {
    // Setting equal text would still replace the buffer's content and disturb the caret, so an
    // edit that comes back from the owner stops here.
    if (text() == value) return;
    updating_ = true;
    view_.get_buffer()->set_text(value);
    updating_ = false;
    placeholder_.set_visible(value.empty());
}

void MorvaneComposerField::applyCaretRequest() {
    if (!caret_ || !caret_->request) return;
    // Taking the request clears it, so it is applied once. It is clamped to the current text,
    // which is why `setText` has to run first: a request for 10 in a text of length 4 lands at 4.
    const std::size_t wanted = *std::exchange(caret_->request, std::nullopt);
    const std::string current = text();
    const std::size_t at = std::min(wanted, UTF16::length(current));
    auto buffer = view_.get_buffer();
    updating_ = true;
    buffer->place_cursor(buffer->get_iter_at_offset(int(UTF16::toCodePoints(current, at))));
    updating_ = false;
    if (caret_->location.peek() != at) caret_->location = at;
}

void MorvaneComposerField::setFocused(bool focused) {
    if (focused == lastFocused_) return;
    lastFocused_ = focused;
    // A newer request replaces one still waiting, so only the last takes effect. The callback
    // checks the widget again, since it may have lost its window or sensitivity by then.
    focusLater_.disconnect();
    focusLater_ = Glib::signal_idle().connect([this, focused] {
        if (focused) {
            if (view_.get_editable() && view_.is_sensitive() && get_root() && !view_.has_focus()) view_.grab_focus();
        } else if (view_.has_focus()) {
            if (auto* root = get_root()) root->unset_focus();
        }
        return false;
    });
}

void MorvaneComposerField::focusChanged(bool focused) {
    // Recording the real state here makes a matching `setFocused` from the owner a no-op. If focus
    // leaves and returns before the idle callback runs, only the return is reported.
    lastFocused_ = focused;
    reportLater_.disconnect();
    reportLater_ = Glib::signal_idle().connect([this, focused] {
        if (handlers_.focusChanged) handlers_.focusChanged(focused);
        return false;
    });
}

bool MorvaneComposerField::onKey(guint keyval, guint, Gdk::ModifierType state) {
    const auto modifiers = state & held;
    // The owner's key handler goes first, so Return can pick an entry instead of sending. When it
    // declines, Return falls through to `returnAction` and the arrows reach the text view.
    if (modifiers == Gdk::ModifierType{} && !composing_) {
        if (auto key = morvaneComposerKey(keyval); key && caret_ && caret_->keys && caret_->keys(*key)) return true;
    }
    if (!isReturn(keyval)) return false;
    switch (returnAction(modifiers, composing_, view_.get_buffer()->size() == 0)) {
        case ReturnAction::platform: return false;
        case ReturnAction::lineBreak:
            // Inserted as a user edit, so it respects editability and is reported through the
            // changed signal.
            view_.get_buffer()->insert_interactive_at_cursor("\n", view_.get_editable());
            view_.scroll_to(view_.get_buffer()->get_insert());
            return true;
        case ReturnAction::steer:
            if (handlers_.submit) handlers_.submit(true);
            return true;
        case ReturnAction::send:
            if (handlers_.submit) handlers_.submit(false);
            return true;
    }
    return false;
}

}  // namespace morvane
