#pragma once
#include <numbers>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The motion of the tablet and phone chrome: springs stepped in closed form, the wave of tab rows,
// a flicked card's flight, the switcher drag and a ticket that lets only the newest animation finish.
// Times are seconds, lengths points, angles radians; the display clock is the caller's.
namespace MobileMotion {

// A spring towards rest at 0, given by its undamped period and damping ratio (1 critical, below 1
// bouncy). A response that is not above 0 is infinitely stiff: it reaches rest at once.
struct Spring {
    double response = 0.4;
    double dampingRatio = 1;

    struct State {
        double offset = 0, velocity = 0;
        bool operator==(const State&) const = default;
    };

    double omega() const { return 2 * std::numbers::pi / response; }
    double stiffness() const;
    double damping() const;
    double overshoot() const;

    // The share of an offset a critically damped spring released from rest still has after t.
    double remaining(double t) const;
    // When `remaining` falls to the share; 0 for a share of 1 or more, and a share of 0 or less
    // is the time the remaining share reaches 0 in doubles.
    double timeToWithin(double share) const;
    // The exact state after dt; a negative or undefined dt leaves the state as it is, and an
    // infinite one gives rest. Finite input never gives a non-finite state: values past the
    // range of a double are held at its ends.
    State step(double offset, double velocity, double dt) const;
    // The offset after t by the critically damped formula, whatever the ratio.
    double offset(double from, double velocity, double t) const;

    bool operator==(const Spring&) const = default;
};

inline constexpr Spring tabRowSettle{0.34, 1};
inline constexpr Spring tabOpen{0.26, 1};
inline constexpr Spring accessoryEnter{0.27, 0.6};
inline constexpr Spring flickTravel{0.4, 1};
inline constexpr Spring flickTurn{0.4, 1};

inline constexpr double barSnap = 0.25;
inline constexpr double tabRowWaveStep = 0.02;
inline constexpr int tabRowWaveEvenGaps = 2;
inline constexpr double tabRowWaveEasing = 0.4;
inline constexpr int tabRowWaveReach = 6;
inline constexpr double tabRowFadeReach = 30;
inline constexpr double tabRowQuickFade = 0.15;
inline constexpr double flickGrow = 0.5;
inline constexpr double flickSidewaysGain = 1.8;
inline constexpr double flickButtonFlight = 0.3;
inline constexpr double flickUnderBarAt = 0.4;
inline constexpr double flickReshape = 0.12;
inline constexpr double flickDrop = 0.17;
inline constexpr double flickHandStill = 0.2;
inline constexpr double flickHandoffHold = 0.1;
inline constexpr double pageDrawDelay = 0.15;
inline constexpr double flickCornerRadius = 44;
inline constexpr double frontCardTilt = 0.13962634015954636;
inline constexpr double backCardTilt = -0.24434609527920614;
inline constexpr double flickSwingLimit = 0.08726646259971647;

// 1 − (1 − t)³ over t in 0...1; an undefined t gives 0.
double easeOut(double t);

double tabRowRise(double cardTop, double screenHeight);
double tabRowSlideIn(double cardLeft, double screenWidth);

struct Fade {
    double delay = 0, duration = 0;
    bool operator==(const Fade&) const = default;
};
// When a row rising by `rise` points on the spring starts to fade in, and for how long.
Fade tabRowFade(double rise, bool rightOfPage, const Spring& spring);

double tabRowWaveDelay(int at, int page);
double tabRowWaveDelay(int fromRight);

// A card's scale t seconds after release: it overshoots to 1.01 and comes back to 1 at 0.5 s.
double flickGrowth(double from, double t);
// Cards always leave upwards, with the sideways speed boosted and both speeds bounded.
Vector flickLaunch(Vector velocity);

struct FlickLanding {
    Point from, to;
    Vector velocity;  // points per second
    double angle = 0, spin = 0;
    double scale = 1;

    struct Frame {
        Point center;
        double angle = 0, scale = 1, grown = 1;
        bool done = true;
        bool operator==(const Frame&) const = default;
    };

    // A negative or undefined t counts as the moment of release.
    Frame frame(double t) const;
    // Frames every `every` seconds up to and including the first rest frame. A step that is not
    // above 10 µs (or not finite) would never or only after millions of frames reach rest, so it
    // gives the rest frame alone.
    std::vector<Frame> frames(double every) const;
    Frame rest() const { return {to, 0, 1, 1, true}; }

    bool operator==(const FlickLanding&) const = default;
};

double switcherProgress(double dragUp);
bool opensSwitcher(double dragUp, double velocityUp);
double flickCardProgress(double dragUp, double startY);
// An empty rectangle has no aspect: its card is 0 wide.
Rect flickCardFrame(const Rect& in, double aboveBar, double safeTop, double inset, double bottomInset);
Rect flickStartFrame(const Rect& in, double aboveBar, double inset);
double flickCardLimit(double fingerY, double screenHeight);
double flickSwingTarget(double velocityX);

struct Swing {
    double angle = 0, speed = 0;
    bool operator==(const Swing&) const = default;
};
// One explicit step of the swing towards its target; a negative or undefined dt counts as 0.
Swing flickSwingStep(double angle, double speed, double target, double dt);

// Each new animation of a kind takes a number; only the holder of the newest one may finish.
struct Ticket {
    long long current = 0;
    long long next() { return ++current; }
    bool isCurrent(long long number) const { return number == current; }
    bool operator==(const Ticket&) const = default;
};

}  // namespace MobileMotion

}  // namespace morvane
