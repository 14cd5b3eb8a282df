#pragma once
#include <functional>

#include <gtkmm.h>

#include "MorvaneCore/Style/PadResizeDrag.h"

namespace morvane {

// The grip on the agent panel's leading edge: drag to propose widths, double-click to
// ask for the default width. A capsule shows while hovered or dragged.
class PadResizeHandle : public Gtk::Widget {
public:
    // `resize` gets each proposal and whether it should glide there.
    PadResizeHandle(std::function<double()> width, std::function<void(double, bool)> resize);
    double capsuleOpacity() const { return drag_.capsuleOpacity(hovering_); }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const override;

private:
    std::function<double()> width_;
    std::function<void(double, bool)> resize_;
    PadResizeDrag drag_;
    bool hovering_ = false;
};

}  // namespace morvane
