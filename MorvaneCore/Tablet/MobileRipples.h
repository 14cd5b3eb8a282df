#pragma once
#include <map>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// A field of dots on a square grid that answers touches: dots swell around a pressing finger, a
// lifted finger leaves a ring, and in the travelling mode rings run outward with a fainter echo,
// push the dots aside, and a moving finger leaves a wake of rings. Still rings stay and fade.
// Times are seconds on one monotonic clock, distances points.
class MobileRipples {
public:
    struct Ring {
        Point origin;
        double start = 0;
        double strength = 0;  // 0...1
        bool operator==(const Ring&) const = default;
    };

    struct Press {
        Point location;
        double start = 0;
        Point lastWake;  // where the last wake ring was left; the press point at first
    };

    struct DotState {
        double level = 0;  // 0...1
        Vector offset;
    };

    static constexpr double spacing = 20;
    static constexpr double restDiameter = 2;
    static constexpr double peakDiameter = 6.5;
    static constexpr double speed = 420;
    static constexpr double width = 34;
    static constexpr double spread = 0.3;
    static constexpr double echoGap = 3.6;
    static constexpr double echoStrength = 0.4;
    static constexpr double fade = 1.2;
    static constexpr double stillFade = 0.28;
    static constexpr double push = 3;
    static constexpr double pressRise = 0.08;
    static constexpr double holdRise = 0.6;
    static constexpr double tapStrength = 0.75;
    static constexpr double wakeSpacing = 34;
    static constexpr double wakeStrength = 0.45;
    static constexpr int maximumRings = 32;

    // The dots' centres, row by row, centred in the field; none along a side under 20 points.
    static std::vector<Point> grid(Size field);
    static double emphasis(double level);
    static double diameter(double level);
    // How far a press has swollen after `held` seconds, 0...1.
    static double swell(double held);

    explicit MobileRipples(bool travels = true) : travels(travels) {}

    bool travels;

    const std::vector<Ring>& rings() const { return rings_; }
    int ringsStarted() const { return ringsStarted_; }
    bool isStill() const { return rings_.empty() && presses_.empty(); }

    void press(int touch, Point at, double time);
    void move(int touch, Point to, double time);
    void lift(int touch, double time);
    void liftAll() { presses_.clear(); }

    DotState state(Point dot, double time) const;
    // Drops the rings too faint to be seen any more.
    void prune(double time);

private:
    void addRing(Point origin, double start, double strength);

    std::vector<Ring> rings_;
    std::map<int, Press> presses_;
    int ringsStarted_ = 0;
};

}  // namespace morvane
