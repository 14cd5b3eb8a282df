#include "MorvaneCore/Tablet/MobileMotion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane::MobileMotion {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

double timeFrom(double t) { return std::isnan(t) ? 0 : std::max(t, 0.0); }

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A value computed in long double that a double cannot hold is held at the double's ends.
double held(long double v) {
    if (std::isnan(v)) return 0;
    return static_cast<double>(std::clamp(v, static_cast<long double>(-DBL_MAX), static_cast<long double>(DBL_MAX)));
}

template <class F>
std::pair<F, F> solveSpring(F response, F ratio, F x0, F v0, F dt) {
    const F w = F(twoPi) / response;
    if (ratio < 1) {
        const F z = std::max(ratio, F(0));
        const F decay = std::exp(-z * w * dt), wd = w * std::sqrt(1 - z * z);
        const F c = std::cos(wd * dt), s = std::sin(wd * dt);
        return {decay * (x0 * c + (v0 + x0 * z * w) / wd * s), decay * (v0 * c - (x0 * w * w + v0 * z * w) / wd * s)};
    }
    const F decay = std::exp(-w * dt);
    return {(x0 + (v0 + x0 * w) * dt) * decay, (v0 - w * (v0 + x0 * w) * dt) * decay};
}

template <class F>
F criticalOffset(F response, F x0, F v0, F t) {
    const F w = F(twoPi) / response;
    return (x0 + (v0 + w * x0) * t) * std::exp(-w * t);
}

// The critically damped offset, recomputed in long double when doubles overflow midway.
double safeCriticalOffset(double response, double x0, double v0, double t) {
    const double r = criticalOffset(response, x0, v0, t);
    if (std::isfinite(r) || !allFinite({response, x0, v0, t})) return r;
    return held(criticalOffset<long double>(response, x0, v0, t));
}

}  // namespace

double Spring::stiffness() const { return omega() * omega(); }
double Spring::damping() const { return 4 * std::numbers::pi * dampingRatio / response; }

double Spring::overshoot() const {
    if (!(dampingRatio < 1)) return 0;
    // A negative ratio moves as an undamped spring, so it overshoots as one.
    const double z = std::max(dampingRatio, 0.0);
    return std::exp(-std::numbers::pi * z / std::sqrt(1 - z * z));
}

double Spring::remaining(double t) const {
    t = timeFrom(t);
    if (!(response > 0)) return t > 0 ? 0 : 1;
    const double u = omega() * t;
    if (std::isinf(u)) return 0;
    return (1 + u) * std::exp(-u);
}

double Spring::timeToWithin(double share) const {
    if (share >= 1 || !(response > 0)) return 0;
    if (!(share > 0)) share = 0;
    if (omega() == 0) return INFINITY;
    double hi = response;
    while (remaining(hi) > share) {
        hi *= 2;
        if (std::isinf(hi)) return hi;
    }
    double lo = 0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (remaining(mid) > share) lo = mid;
        else hi = mid;
    }
    return hi;
}

Spring::State Spring::step(double offset, double velocity, double dt) const {
    if (!(dt > 0)) return {offset, velocity};
    if (!(response > 0) || std::isinf(dt)) return {0, 0};
    // An endless period: no force, the state drifts on.
    if (omega() == 0) return {held(offset + static_cast<long double>(velocity) * dt), velocity};
    const auto [x, v] = solveSpring<double>(response, dampingRatio, offset, velocity, dt);
    if ((std::isfinite(x) && std::isfinite(v)) || !allFinite({offset, velocity, response})) return {x, v};
    // Finite doubles never overflow long double's range on the way.
    const auto [wx, wv] = solveSpring<long double>(response, dampingRatio, offset, velocity, dt);
    return {held(wx), held(wv)};
}

double Spring::offset(double from, double velocity, double t) const {
    t = timeFrom(t);
    if (t == 0) return from;
    if (!(response > 0)) return 0;
    if (omega() == 0) return held(from + static_cast<long double>(velocity) * t);
    return safeCriticalOffset(response, from, velocity, t);
}

double easeOut(double t) {
    const double u = 1 - clampedOrLow(t, 0, 1);
    return 1 - u * u * u;
}

double tabRowRise(double cardTop, double screenHeight) { return std::max(screenHeight - cardTop, 0.0) + 24; }
double tabRowSlideIn(double cardLeft, double screenWidth) { return std::max(screenWidth - cardLeft, 0.0) + 24; }

Fade tabRowFade(double rise, bool rightOfPage, const Spring& spring) {
    if (rightOfPage) return {0, tabRowQuickFade};
    if (std::isnan(rise)) rise = 0;
    const double w = spring.omega();
    const bool bouncy = spring.dampingRatio < 1;
    const double z = bouncy ? std::max(spring.dampingRatio, 0.0) : 1;
    const double wd = bouncy ? w * std::sqrt(1 - z * z) : 0;
    const auto normalised = [&](double t) {
        if (!(spring.response > 0)) return t > 0 ? 0.0 : 1.0;
        if (bouncy) return std::exp(-z * w * t) * (std::cos(wd * t) + (z * w / wd) * std::sin(wd * t));
        return (1 + w * t) * std::exp(-w * t);
    };
    // Scanned at 240 Hz and never past 3 seconds.
    const auto within = [&](double d) {
        if (d >= rise) return 0.0;
        for (int i = 0; i <= 720; ++i) {
            const double t = i / 240.0;
            if (std::abs(normalised(t)) <= d / rise) return t;
        }
        return 3.0;
    };
    const double delay = within(tabRowFadeReach);
    return {delay, std::max(within(0.5) - delay, 1.0 / 60)};
}

double tabRowWaveDelay(int fromRight) {
    if (fromRight <= 0) return 0;
    const int n = std::min(fromRight, tabRowWaveReach);
    if (n <= tabRowWaveEvenGaps) return tabRowWaveStep * n;
    double sum = 0, power = 1;
    for (int k = 1; k <= n - tabRowWaveEvenGaps; ++k) sum += power *= tabRowWaveEasing;
    return tabRowWaveStep * tabRowWaveEvenGaps + tabRowWaveStep * sum;
}

double tabRowWaveDelay(int at, int page) {
    // The difference of two far-apart ints would overflow; either way it is past the reach.
    const long long n = static_cast<long long>(page) - at;
    return tabRowWaveDelay(static_cast<int>(std::clamp<long long>(n, -1, tabRowWaveReach)));
}

double flickGrowth(double from, double t) {
    const double p = timeFrom(t) / flickGrow;
    if (p < 0.75) {
        const double q = p / 0.75;
        const double ease = (q * q * (3 - 2 * q) + (1 - (1 - q) * (1 - q))) / 2;
        return from + (1.01 - from) * ease;
    }
    if (p < 1) {
        const double e = (p - 0.75) * 4;
        return 1.01 - 0.01 * e * e * (3 - 2 * e);
    }
    return 1;
}

Vector flickLaunch(Vector v) {
    Vector out{0, -600};
    if (std::abs(v.dx) + std::abs(v.dy) > 1) out = {v.dx * flickSidewaysGain, v.dy};
    return {std::clamp(out.dx, -7200.0, 7200.0), std::clamp(out.dy, -4000.0, -100.0)};
}

FlickLanding::Frame FlickLanding::frame(double t) const {
    t = timeFrom(t);
    if (t >= 2) return rest();
    // from − to may overflow for far-apart finite points: long double holds it.
    const auto axis = [&](double a, double b, double v) {
        const double d = a - b;
        if (std::isfinite(d) || !allFinite({a, b})) return safeCriticalOffset(flickTravel.response, d, v, t);
        return held(criticalOffset<long double>(flickTravel.response, static_cast<long double>(a) - b, v, t));
    };
    const Point offset{axis(from.x, to.x, velocity.dx), axis(from.y, to.y, velocity.dy)};
    const double turned = safeCriticalOffset(flickTurn.response, angle, spin, t);
    if (t >= 0.5 && std::abs(offset.x) < 0.5 && std::abs(offset.y) < 0.5 && std::abs(turned) < 0.002) return rest();
    const double grownScale = flickGrowth(scale, t);
    const double grown = scale >= 1 ? 1 : clampedOrLow((grownScale - scale) / (1 - scale), 0, 1);
    const auto placed = [](double base, double by) {
        const double p = base + by;
        return std::isfinite(p) || !allFinite({base, by}) ? p : held(static_cast<long double>(base) + by);
    };
    return {{placed(to.x, offset.x), placed(to.y, offset.y)}, turned, grownScale, grown, false};
}

std::vector<FlickLanding::Frame> FlickLanding::frames(double every) const {
    if (!(every > 1e-5) || !std::isfinite(every)) return {rest()};
    std::vector<Frame> out;
    for (double t = 0;; t += every) {
        out.push_back(frame(t));
        if (out.back().done) return out;
    }
}

double switcherProgress(double dragUp) { return clampedOrLow(dragUp / 300, 0, 1); }

bool opensSwitcher(double dragUp, double velocityUp) { return dragUp > 110 || (dragUp > 20 && velocityUp > 500); }

double flickCardProgress(double dragUp, double startY) { return clampedOrLow(startY > 1 ? dragUp / startY : dragUp, 0, 1); }

Rect flickCardFrame(const Rect& in, double aboveBar, double safeTop, double inset, double bottomInset) {
    const double h = std::max((aboveBar - safeTop) / 2, 0.0);
    const Rect r = in.standardized();
    const double width = r.height > 0 ? h * r.width / r.height : 0;
    return {r.minX() + inset, aboveBar - bottomInset - h, width, h};
}

Rect flickStartFrame(const Rect& in, double aboveBar, double inset) {
    const Rect r = in.standardized();
    return {r.minX() + inset, inset, std::max(r.width - 2 * inset, 0.0), std::max(aboveBar - 2 * inset, 0.0)};
}

double flickCardLimit(double fingerY, double screenHeight) { return std::max((screenHeight - fingerY) / 0.55, 0.0); }

double flickSwingTarget(double velocityX) { return std::isnan(velocityX) ? 0 : std::clamp(velocityX / 3400, -flickSwingLimit, flickSwingLimit); }

namespace {
template <class F>
std::pair<F, F> swing(F angle, F speed, F target, F dt) {
    const F nextSpeed = speed + dt * ((target - angle) * 420 - speed * 30);
    return {angle + dt * nextSpeed, nextSpeed};
}
}  // namespace

Swing flickSwingStep(double angle, double speed, double target, double dt) {
    dt = timeFrom(dt);
    const auto [a, s] = swing(angle, speed, target, dt);
    if ((std::isfinite(a) && std::isfinite(s)) || !allFinite({angle, speed, target, dt})) return {a, s};
    const auto [wa, ws] = swing<long double>(angle, speed, target, dt);
    return {held(wa), held(ws)};
}

}  // namespace morvane::MobileMotion
