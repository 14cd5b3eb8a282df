#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorLayer.h"

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorOverlay.h"

namespace morvane {

MorvaneCursorLayer::MorvaneCursorLayer(std::shared_ptr<MacAgent> agent) : agent_(agent) {
    set_name("morvane-cursor-layer");
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    auto choose = [this] {
        auto agent = agent_.lock();
        show(agent ? agent->cursorModel(agent->browser().tabs().selected()) : nullptr);
    };
    observation_ = observeUpdates(choose);
    // The tab list tells its changes through the browser's signal as well.
    browserChanged_ = agent->browser().changed().connect(choose);
    // GTK lets the layer go before its C++ side when the window is torn down: the overlay is
    // taken off while the layer is still whole, or the layer is finalized with a child left.
    signal_destroy().connect([this] {
        browserChanged_.disconnect();
        observation_.cancel();
        if (overlay_) overlay_->unparent();
        overlay_ = nullptr;
    });
}

MorvaneCursorLayer::~MorvaneCursorLayer() {
    browserChanged_.disconnect();
    observation_.cancel();
    if (overlay_ && gobj()) overlay_->unparent();
}

void MorvaneCursorLayer::show(const std::shared_ptr<MorvaneCursorModel>& model) {
    if (overlay_ && overlay_->model() == model) return;
    if (!overlay_ && !model) return;
    if (overlay_) {
        overlay_->unparent();
        overlay_ = nullptr;
    }
    if (model) {
        overlay_ = Gtk::make_managed<MorvaneCursorOverlay>(model);
        overlay_->set_parent(*this);
    }
    queue_allocate();
}

void MorvaneCursorLayer::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    minimum = natural = 0;
    mb = nb = -1;
}

void MorvaneCursorLayer::size_allocate_vfunc(int width, int height, int baseline) {
    if (overlay_) overlay_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

}  // namespace morvane
