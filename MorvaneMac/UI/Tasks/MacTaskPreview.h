#pragma once
#include <functional>

#include <gtkmm.h>

#include "MorvaneCore/Tasks/MobileTaskRail.h"

namespace morvane {

// One page of a running task in the rail: its still (or a placeholder), a ring round the page
// the agent works on, and a caption with the icon, the title and what the agent does there.
class MacTaskPreview : public Gtk::Box {
public:
    MacTaskPreview(const MobileTaskRail::Preview& preview, Glib::RefPtr<Gdk::Texture> still, Glib::RefPtr<Gdk::Paintable> icon,
                   std::function<void()> open);
    // Whether the card shows a still rather than its placeholder.
    bool showsStill() const { return showsStill_; }

private:
    bool showsStill_ = false;
};

}  // namespace morvane
