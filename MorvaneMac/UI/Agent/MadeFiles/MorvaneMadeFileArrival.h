#pragma once
#include <cstdint>
#include <optional>

#include <gtkmm/box.h>

namespace morvane {

// How a made file's card or tile comes in: a spring (or, with animations off, a 0.25 s ease-out
// fade) from faded, slightly lowered and shrunk to its place.
struct MorvaneArrivalMotion {
    double response = 0.42, damping = 0.82;  // the spring
    double offset = 10;                      // points down at the start
    double scale = 0.97;                     // at the start
    bool anchorTop = true;                   // else the centre

    // The spring's progress after `seconds` (0 to about 1, may overshoot a little).
    double spring(double seconds) const;
    double settles() const;  // seconds until the spring is at rest
    static double easeOut(double fraction);
};

// A box whose arrival is drawn on the frame clock from a start time kept by its owner, so a
// view rebuilt halfway carries on where the old one was. Frames are asked for only while the
// box is mapped.
class MorvaneArrivingBox : public Gtk::Box {
public:
    MorvaneArrivingBox(Gtk::Orientation orientation, int spacing, MorvaneArrivalMotion motion);
    ~MorvaneArrivingBox() override;
    // `start` in the monotonic clock's microseconds; none shows the box at once.
    void arrive(std::optional<std::int64_t> start);
    bool isAnimating() const { return tick_ != 0; }
    // Opacity and the movement left, as last drawn.
    double opacityNow() const { return opacity_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    void step(std::int64_t now);
    void startTicking();
    void stopTicking();

    MorvaneArrivalMotion motion_;
    bool reduceMotion_ = false;
    std::optional<std::int64_t> start_;
    guint tick_ = 0;
    double opacity_ = 1, offset_ = 0, scale_ = 1;
};

}  // namespace morvane
