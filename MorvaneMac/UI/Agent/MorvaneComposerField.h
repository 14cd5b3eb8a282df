#pragma once
#include <functional>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneMac/UI/Agent/MorvaneComposerCaret.h"

namespace morvane {

// The multi-line text field the user writes to the agent in: Return sends, Ctrl+Return steers
// (with text), Shift+Return or Alt+Return breaks the line; while an input method composes,
// every key goes to it. Grows a line at a time up to `maxLines`, then scrolls. Text, focus and
// caret are bound to the owner's state: the owner pushes them in through the setters, and the
// field reports the user's edits through the handlers.
class MorvaneComposerField : public Gtk::Box {
public:
    struct Handlers {
        std::function<void(bool steer)> submit;
        std::function<void(const std::string&)> textChanged;
        // The field gained or lost the keyboard focus; reported on a later turn of the main loop.
        std::function<void(bool)> focusChanged;
    };
    MorvaneComposerField(const std::string& identifier, int maxLines, MorvaneComposerCaret* caret, Handlers handlers);
    ~MorvaneComposerField() override;

    // The owner's state, in the order an update applies it: placeholder, text (no report back),
    // then the caret's pending request.
    void setPlaceholder(const std::string& placeholder);
    void setText(const std::string& text);
    void applyCaretRequest();
    // Focus from the owner: taken or given up on a later turn, and only when it changed.
    void setFocused(bool focused);

    std::string text() const;
    // The caret as a UTF-16 offset.
    std::size_t caretLocation() const;
    bool composing() const { return composing_; }
    int lineHeight() const;
    Gtk::TextView& textView() { return view_; }
    const Gtk::Label& placeholderLabel() const { return placeholder_; }

    // What Return or Enter does, by modifiers (Ctrl stands for Command), composition and text.
    enum class ReturnAction { platform, send, steer, lineBreak };
    static ReturnAction returnAction(Gdk::ModifierType modifiers, bool composing, bool empty);

private:
    bool onKey(guint keyval, guint keycode, Gdk::ModifierType state);
    void reportCaret();
    void focusChanged(bool focused);

    MorvaneComposerCaret* caret_;
    Handlers handlers_;
    Gtk::Overlay overlay_;
    Gtk::ScrolledWindow scroller_;
    Gtk::TextView view_;
    Gtk::Label placeholder_;
    bool composing_ = false;
    bool updating_ = false;
    bool lastFocused_ = false;
    sigc::connection focusLater_;
    sigc::connection reportLater_;
};

}  // namespace morvane
