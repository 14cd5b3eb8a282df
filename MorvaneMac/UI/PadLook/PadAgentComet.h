#pragma once
#include <functional>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MobileAgentGlow.h"

namespace morvane {

// One clockwise lap of a rounded rectangle, starting where the top-left corner ends, measured
// by length: four edges and four quarter arcs.
class RoundedLap {
public:
    RoundedLap(double x, double y, double width, double height, double radius);
    double length() const { return length_; }
    struct Place {
        double x, y, dx, dy;  // the point and the unit direction of travel
    };
    Place at(double fraction) const;
    // The pieces between two fractions of the lap (`to` may pass 1: the lap is walked on).
    // Straight pieces come as rectangles' end points, arcs as centre, radius and angles.
    struct Piece {
        bool arc = false;
        int corner = 0;           // 0 top right, 1 bottom right, 2 bottom left, 3 top left
        double x0, y0, x1, y1;    // straight: from and to
        double cx, cy, r, a0, a1;  // arc: centre, radius and angles (growing clockwise)
    };
    void pieces(double from, double to, const std::function<void(const Piece&)>& each) const;

private:
    double x_, y_, w_, h_, r_;
    double edges_[8];  // lengths of top, corner, right, corner, bottom, corner, left, corner
    double length_;
};

// The outline over the page card while an agent works on its page: a faint track and a comet
// of rainbow colour that goes round every 4 s, an amber outline while the run needs the user,
// a still rainbow ring with reduced motion, and the comet's fade when the run ends. Drawn on
// the frame clock, phased by the shared clock; it never takes pointer input.
class PadAgentComet : public Gtk::Widget {
public:
    PadAgentComet();
    ~PadAgentComet() override;
    void update(MobileAgentGlow::State state, bool dark, bool reduceMotion, long actions, double cornerRadius = 14);
    MobileAgentGlow::State state() const { return state_; }
    bool ticking() const { return tick_ != 0; }
    // The groups' opacities now: the comet with its track, the amber outline, the still ring.
    double contentOpacity() const;
    double amberOpacity() const;
    double stillOpacity() const;
    bool pulsing() const;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    struct Fade {
        double from = 0, to = 0, start = 0, duration = 0;
        double at(double now) const;
        bool moving(double now) const { return now - start < duration; }
        void go(double now, double target, double seconds);
    };
    void show(MobileAgentGlow::State previous);
    bool moves() const;
    bool needsFrames(double now) const;
    void restart();

    MobileAgentGlow::State state_ = MobileAgentGlow::State::off, visibleState_ = MobileAgentGlow::State::off;
    bool dark_ = false, reduceMotion_ = false, configured_ = false;
    long actions_ = 0;
    double cornerRadius_ = 14;
    Fade content_, amber_, still_;
    double pulseStart_ = -1;
    guint tick_ = 0;
};

}  // namespace morvane
