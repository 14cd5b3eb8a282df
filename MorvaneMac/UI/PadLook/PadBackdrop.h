#pragma once
#include <gtkmm.h>

#include "MorvaneCore/Spaces/PadTheme.h"

namespace morvane {

// The window's background: the theme's diagonal gradient, a soft glow from the top-left
// corner, and tiled grain. Takes no pointer input.
class PadBackdrop : public Gtk::Widget {
public:
    explicit PadBackdrop(PadTheme theme);
    void setTheme(PadTheme theme);
    const PadTheme& theme() const { return theme_; }
    // The 256 × 256 noise tile at the given opacity, made once per run for each opacity and
    // drawn at two pixels per point.
    static Glib::RefPtr<Gdk::Texture> grain(double opacity = 1);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    // The two gradients, drawn at a quarter of the size and scaled up: software renderers draw
    // the full-size gradients (and the grain under an opacity group) several times slower.
    Glib::RefPtr<Gdk::Texture> wash(int width, int height);
    PadTheme theme_;
    Glib::RefPtr<Gdk::Texture> wash_;
    int washWidth_ = 0, washHeight_ = 0;
};

}  // namespace morvane
