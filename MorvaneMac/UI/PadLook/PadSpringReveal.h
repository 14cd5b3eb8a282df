#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

namespace morvane {

// Shows or hides one child beside its neighbours on a spring: the width it takes grows from
// or shrinks to nothing, the child sliding in from or out to its trailing edge, cut off where
// it does not fit yet.
class PadSpringReveal : public Gtk::Widget {
public:
    explicit PadSpringReveal(Spring::Parameters spring);
    ~PadSpringReveal() override;

    void setChild(Gtk::Widget& child);
    void unsetChild();
    void reveal(bool shown);
    bool revealed() const { return shown_; }
    // 0 hidden to 1 shown.
    double progress() const { return animator_ ? animator_->value() : 0; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void release();
    Spring::Parameters spring_;
    Gtk::Widget* child_ = nullptr;
    bool shown_ = false;
    std::unique_ptr<PadSpringAnimator> animator_;
    sigc::connection disposed_;
};

}  // namespace morvane
