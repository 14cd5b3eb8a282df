#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

class MacAgent;
class MorvaneCursorModel;
class MorvaneCursorOverlay;

// Lies over the selected tab's page and shows the cursor of the chat that owns that tab, if
// any (none at all while the cursor setting is off). Pointer input passes through to the page.
class MorvaneCursorLayer : public Gtk::Widget {
public:
    explicit MorvaneCursorLayer(std::shared_ptr<MacAgent> agent);
    ~MorvaneCursorLayer() override;
    MorvaneCursorOverlay* overlay() const { return overlay_; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void show(const std::shared_ptr<MorvaneCursorModel>& model);
    std::weak_ptr<MacAgent> agent_;
    MorvaneCursorOverlay* overlay_ = nullptr;
    ObservationToken observation_;
    sigc::connection browserChanged_;
};

}  // namespace morvane
