/*
 * Computes how the glyph moves and the outlines it is drawn with. Motion::head starts a move from
 * whatever is on screen, and frame evaluates it for a given time: a critically damped spring
 * carries the eight numbers of a Pose, while a timed swap changes the triangle's look and hides
 * the dot. Nothing ticks by itself; state changes only in head, so any frame can be asked for
 * again. The path functions are independent of Motion and turn centres and angles into outlines.
 */
#include "MorvaneCore/Library/LibraryGlyph.h"

#include <cmath>
#include <numbers>

namespace morvane::LibraryGlyph {

namespace {
constexpr double degrees = std::numbers::pi / 180;
}

// The order must match of(), because spring treats the numbers as a plain array.
Pose::Numbers Pose::numbers() const {
    return {star.x, star.y, starAngle, dot.x, dot.y, triangle.x, triangle.y, triangleAngle};
}

Pose Pose::of(const Numbers& n) { return {{n[0], n[1]}, n[2], {n[3], n[4]}, {n[5], n[6]}, n[7]}; }

Motion::Motion(const Pose& at) : target(at), from(at.numbers()) {}

std::pair<Pose::Numbers, Pose::Numbers> Motion::spring(double at) const {
    const double x = std::max(at - start, 0.0);
    Pose::Numbers values = target.numbers(), speeds{};
    // A new Motion starts at minus infinity, so its elapsed time is infinite and it already rests
    // on the target.
    if (!std::isfinite(x) || x >= settleTime) return {values, speeds};
    const double e = std::exp(-omega * x);
    for (std::size_t i = 0; i < 8; ++i) {
        // Here d is the starting offset from the target. At x = 0 the formulas give back from and
        // velocity exactly, so a retargeted move has no jump in place or speed.
        const double d = from[i] - values[i], v = velocity[i], h = v + omega * d;
        speeds[i] = e * (v - omega * x * h);
        values[i] = values[i] + e * (d + x * h);
    }
    return {values, speeds};
}

Frame Motion::frame(double at) const {
    const double a = at - start;
    // Written as a negation so that a NaN time also ends on the target.
    if (!(a < settleTime)) return {target, true, 1, 1};
    Pose pose = Pose::of(spring(at).first);
    // The dot is hidden from 0.14 to 0.3 seconds, which covers this jump to its target.
    if (a >= dotReturnTime) pose.dot = target.dot;
    if (a < swapTime) {
        // Opacity follows p squared and so lags the scale: halfway from 1 and 1, scale is 0.75 and
        // opacity still 0.85.
        const double p = std::max(a, 0.0) / swapTime;
        return {pose, true, fromTriangleScale + p * (oldTriangleScale - fromTriangleScale),
                fromTriangleOpacity + p * p * (oldTriangleOpacity - fromTriangleOpacity)};
    }
    const double f = std::max(a - swapTime, 0.0) * omega;
    return {pose, a >= dotReturnTime, 1 + (newTriangleScale - 1) * (1 + f) * std::exp(-f), 1};
}

void Motion::head(const Pose& to, double at) {
    // Asking again for the current target must not restart the swap.
    if (to.numbers() == target.numbers()) return;
    // Position and speed have to be read before the fields they are computed from are overwritten
    // below.
    const Frame shown = frame(at);
    const auto speeds = spring(at).second;
    from = shown.pose.numbers();
    velocity = speeds;
    fromTriangleScale = shown.triangleScale;
    fromTriangleOpacity = shown.triangleOpacity;
    target = to;
    start = at;
}

bool Motion::isSettled(double at) const { return at - start >= settleTime; }

double progress(double t) {
    const double x = std::max(t, 0.0);
    // The same curve as spring for a move from 0 to 1 that starts at rest: 0.1 seconds gives about
    // 0.42.
    return 1 - (1 + omega * x) * std::exp(-omega * x);
}

Path boxPath() {
    using K = PathElement::Kind;
    const double minX = boxX, minY = boxY, maxX = boxX + boxWidth, maxY = boxY + boxHeight;
    const double t = boxTopRadius, b = boxBottomRadius, pi = std::numbers::pi;
    Path p{
        {K::move, {minX + t, minY}},
        {K::line, {maxX - t, minY}},
        {K::arc, {maxX - t, minY + t}, t, -pi / 2, 0},
        {K::line, {maxX, maxY - b}},
        {K::arc, {maxX - b, maxY - b}, b, 0, pi / 2},
        {K::line, {minX + b, maxY}},
        {K::arc, {minX + b, maxY - b}, b, pi / 2, pi},
        {K::line, {minX, minY + t}},
        {K::arc, {minX + t, minY + t}, t, pi, 3 * pi / 2},
        {K::close, {}},
    };
    const double r = slotHeight / 2;
    const Path slot{
        {K::move, {slotX + r, slotY}},
        {K::line, {slotX + slotWidth - r, slotY}},
        {K::arc, {slotX + slotWidth - r, slotY + r}, r, -pi / 2, pi / 2},
        {K::line, {slotX + r, slotY + slotHeight}},
        {K::arc, {slotX + r, slotY + r}, r, pi / 2, 3 * pi / 2},
        {K::close, {}},
    };
    p.insert(p.end(), slot.begin(), slot.end());
    return p;
}

Path starPath(Point c, double angle) {
    Path p;
    for (int k = 0; k < 10; ++k) {
        // Angle 0 points up, and odd steps of 36 degrees fall on the inner radius.
        const double theta = (angle + 36.0 * k) * degrees;
        const double r = k % 2 == 0 ? starOuterRadius : starInnerRadius;
        p.push_back({k == 0 ? PathElement::Kind::move : PathElement::Kind::line, {c.x + r * std::sin(theta), c.y - r * std::cos(theta)}});
    }
    p.push_back({PathElement::Kind::close, {}});
    return p;
}

Path trianglePath(Point c, double angle, double scale) {
    // Distance from centre to corner of an equilateral triangle: a side of 3.9 gives about 2.25.
    // Angle 0 points a corner right.
    const double R = scale * triangleSide / std::sqrt(3.0);
    Path p;
    for (int k = 0; k < 3; ++k) {
        const double theta = (angle + 120.0 * k) * degrees;
        p.push_back({k == 0 ? PathElement::Kind::move : PathElement::Kind::line, {c.x + R * std::cos(theta), c.y + R * std::sin(theta)}});
    }
    p.push_back({PathElement::Kind::close, {}});
    return p;
}

}  // namespace morvane::LibraryGlyph
