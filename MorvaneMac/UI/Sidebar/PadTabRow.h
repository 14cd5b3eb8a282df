#pragma once
#include <functional>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Spaces/PadTheme.h"
#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

// One row of the sidebar's tab list: icon, title, an optional agent or done line, and
// Reopen, pin and close controls at the trailing end.
class PadTabRow : public Gtk::Box {
public:
    struct Inputs {
        MacTab tab;
        bool selected = false;
        bool loaded = false;
        std::optional<std::string> agentStatus;
        std::optional<std::string> doneNote;
        std::function<void()> reopen;
        bool kept = false;
        Glib::RefPtr<Gdk::Paintable> icon;  // favicon, file tile or settings gear; none shows the globe
        bool darkTheme = true;
        std::function<void()> select;
        std::function<void()> close;
    };
    explicit PadTabRow(Inputs inputs);

    bool hovering() const { return hovering_; }
    // What shows now, for tests: the trailing controls follow selection and hover.
    bool showsClose() const { return close_.get_visible(); }
    bool showsReopen() const { return reopen_.get_visible(); }
    bool showsPin() const { return pin_.get_visible(); }
    int rowHeight() const { return inputs_.agentStatus || inputs_.doneNote ? 46 : 36; }
    double titleOpacity() const { return title_.get_opacity(); }
    std::string title() const { return title_.get_text(); }
    // The image the icon shows; none while the globe stands in for it.
    Glib::RefPtr<Gdk::Paintable> shownIcon() const { return inputs_.icon; }
    void setHovering(bool hovering);

private:
    void updateControls();
    Inputs inputs_;
    bool hovering_ = false;
    Gtk::Label title_;
    Gtk::Label secondLine_;
    Gtk::Button reopen_;
    Gtk::Image pin_;
    Gtk::Button close_;
};

}  // namespace morvane
