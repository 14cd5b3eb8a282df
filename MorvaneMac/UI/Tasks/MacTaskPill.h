#pragma once
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Tasks/MobileTaskPage.h"

namespace morvane {

// The status pill of a task page: a dot and the pill's words on a capsule of its tone.
class MacTaskPill : public Gtk::Box {
public:
    MacTaskPill();
    void show(const std::optional<MobileTaskPage::Pill>& pill);
    std::string text() const { return text_.get_text(); }

private:
    Gtk::Box dot_;
    Gtk::Label text_;
    std::optional<MobileTaskPage::Tone> tone_;
};

}  // namespace morvane
