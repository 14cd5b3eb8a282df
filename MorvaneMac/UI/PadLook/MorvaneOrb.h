#pragma once
#include <gtkmm.h>

namespace morvane {

// The agent's round rainbow mark: a conic gradient from the top with a white highlight,
// an optional violet glow, and an optional spin of one turn every 4 seconds.
class MorvaneOrb : public Gtk::Widget {
public:
    MorvaneOrb(double size, bool glow, bool spinning);
    ~MorvaneOrb() override;
    double angle() const { return angle_; }
    bool ticking() const { return tick_ != 0; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const override;
    // The spin asks for frames only while the orb is on screen.
    void on_map() override;
    void on_unmap() override;
    double size_;
    bool glow_;

private:
    double angle_ = 0;
    bool spinning_ = false;
    guint tick_ = 0;
};

// The still mark over the shell's rainbow: no glow, no motion.
class PadAgentOrb : public MorvaneOrb {
public:
    explicit PadAgentOrb(double size) : MorvaneOrb(size, false, false) { set_name("pad-agent-orb"); }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

}  // namespace morvane
