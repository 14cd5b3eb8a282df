#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

namespace morvane {

// Shows or hides one child by moving it down from above the top edge of what it lies over
// while it fades in, and back up while it fades out. It keeps the child's own size; placed by
// its margins, it starts `inset` plus its height above where it rests, so it enters from the edge.
class PadEdgeSlide : public Gtk::Widget {
public:
    PadEdgeSlide(Gtk::Widget& child, double inset);
    ~PadEdgeSlide() override;

    void reveal(bool shown);
    bool revealed() const { return shown_; }
    // 0 hidden to 1 resting in place.
    double progress() const { return animator_ ? animator_->value() : 0; }
    // How far above its resting place the child is drawn now, in points.
    double lift() const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void frame();
    void release();
    Gtk::Widget* child_ = nullptr;
    double inset_;
    bool shown_ = false;
    std::unique_ptr<PadSpringAnimator> animator_;
    sigc::connection disposed_;
};

}  // namespace morvane
