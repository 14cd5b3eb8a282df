/*
 * Converts between hue, strength and handle positions on the colour wheel, and derives two colours
 * from the same values. handles() puts both handles on one radius; pick() and darkHue() read a
 * point back into the numbers that handles() takes.
 */
#include "MorvaneCore/Boosts/BoostWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane::BoostWheel {

namespace {

constexpr double turn = 2 * std::numbers::pi;

double fraction(double x) { return x - std::floor(x); }
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point at(double radius, double turns) { return {radius * std::cos(turn * turns), radius * std::sin(turn * turns)}; }

}  // namespace

Handles handles(double hue, double strength, double darkHue) {
    // Zero strength parks the big handle at angle 0 on restRadius, whatever the hue.
    double base = strength > 0 ? hue : 0;
    double radius = strength > 0 ? std::min(strength, 1.0) * maxRadius : restRadius;
    return {at(radius, base), at(radius, base + darkHue)};
}

Pick pick(Point point) {
    double d = std::hypot(point.x, point.y);
    return {d != 0 ? turns(point) : 0, std::min(d / maxRadius, 1.0)};
}

double turns(Point point) {
    // atan2 covers half a turn either side of 0: (0, -5) gives -0.25, returned as 0.75.
    double t = std::atan2(point.y, point.x) / turn;
    return t < 0 ? t + 1 : t;
}

// Wraps past the start: 0.1 turns picked with hue 0.9 gives 0.2.
double darkHue(Point pickedAt, double hue) { return fraction(turns(pickedAt) - hue); }

Handle grabbedHandle(Point point, Point big, Point small) {
    if (distance(point, big) <= bigHandleRadius) return Handle::big;
    if (distance(point, small) <= smallHandleRadius) return Handle::small;
    return Handle::big;
}

double connectorSweep(Point big, Point small) {
    double sweep = std::atan2(small.y, small.x) - std::atan2(big.y, big.x);
    while (sweep < 0) sweep += turn;
    return sweep;
}

HSB tint(double hue, double strength) {
    // Written as a negation so that NaN also ends in the grey.
    if (!(strength > 0)) return {0, 0, 0.51};
    double s = std::min(strength, 1.0);
    return {fraction(hue), std::pow(s, 1.3) * 0.6, 1 - 0.24 * s};
}

HSB accent(double hue, double strength, double darkHue) {
    if (!(strength > 0)) return {0, 0, 0.27};
    double s = std::min(strength, 1.0);
    return {fraction(hue) + darkHue, std::pow(s, 1.2) * 0.48, std::pow(s, 4) * 0.08 + 0.27};
}

}  // namespace morvane::BoostWheel
