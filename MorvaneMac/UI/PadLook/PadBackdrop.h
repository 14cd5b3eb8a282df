#pragma once
#include <gtkmm.h>

#include "MorvaneCore/Style/PadTheme.h"

namespace morvane {

// The window's background: the theme's diagonal gradient, a soft glow from the top-left
// corner, and tiled grain. Takes no pointer input.
class PadBackdrop : public Gtk::Widget {
public:
    explicit PadBackdrop(PadTheme theme);
    void setTheme(PadTheme theme);
    const PadTheme& theme() const { return theme_; }
    // The 256 × 256 noise tile, made once per run and drawn at two pixels per point.
    static Glib::RefPtr<Gdk::Texture> grain();

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    PadTheme theme_;
};

}  // namespace morvane
