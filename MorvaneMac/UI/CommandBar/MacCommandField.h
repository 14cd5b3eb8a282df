#pragma once
#include <functional>
#include <string>

#include <gtkmm.h>

namespace morvane {

// The one-line field at the top of the command bar. Up, Down, Return, Ctrl+Return and
// Escape go to its owner instead of the entry; edits are reported as they happen. It takes
// focus by itself once it is in a window, then selects all or puts the caret at the end.
class MacCommandField : public Gtk::Entry {
public:
    struct Handlers {
        std::function<void(const std::string&)> onChange;
        std::function<void(int)> onMove;
        std::function<void(bool command)> onSubmit;
        std::function<void()> onCancel;
    };

    MacCommandField(const std::string& text, const std::string& placeholder, bool selectsAll, Handlers handlers);
    ~MacCommandField() override;

    // Shows the owner's text; only touches the entry when it differs, so typing is never reset.
    void update(const std::string& text);
    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

private:
    bool onKey(guint keyval, guint keycode, Gdk::ModifierType state);
    void focusOnce();

    Handlers handlers_;
    bool selectsAll_ = false;
    bool updating_ = false;
    sigc::connection idle_;
};

}  // namespace morvane
