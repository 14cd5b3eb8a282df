#pragma once
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The ring near the top of the screen that fills while the page is pulled down to refresh.
namespace MobilePullRing {

// The wobble of a ring let go with speed.
struct Bump {
    double peak = 0;   // the largest angle, radians
    double decay = 0;  // how fast it dies away
    bool operator==(const Bump&) const = default;
};

inline constexpr double bumpDuration = 0.25;
inline constexpr double successTurn = 0.6 * std::numbers::pi;
inline constexpr double successDuration = 0.3;
inline constexpr double retractDuration = 0.3;

double side(double safeTop);
Point center(double safeTop, double screenWidth);
// How full the ring is, 0...1; a pull that is not a finite number leaves it empty.
double progress(double pull);
// White over a dark status band, dark grey otherwise; without a band, by the mode.
std::string ink(std::optional<std::string_view> statusBarFill, bool darkMode);
Bump bump(double speed);
// The ring's angle at `phase` (0...1 over bumpDuration).
double lap(const Bump& bump, double phase);

}  // namespace MobilePullRing

// One clock for every view of the turning, breathing rainbow, so that they stay in step.
namespace MobileRainbowClock {

inline constexpr double turnPeriod = 4;
inline constexpr double breathPeriod = 2.6;

// Phases in [0, 1) and offsets in [0, period). A time that is not a finite number, or a period
// that is not a finite number above 0, gives 0, and the breath its middle, 0.5.
double turn(double time, double period = turnPeriod);
double breath(double time);
double breathOffset(double time);
double turnOffset(double time, double period = turnPeriod);

}  // namespace MobileRainbowClock

}  // namespace morvane
