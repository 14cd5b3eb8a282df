/*
 * Turns a horizontal swipe into a reveal, where 0 is closed and 1 is the open library, and derives
 * widths, positions, scale and fading from it. On release, velocity and target choose the end, and
 * settle runs a critically damped spring there until isSettled. SettleClock supplies the time for
 * such a run, counted from its first frame.
 */
#include "MorvaneCore/Library/LibrarySwipe.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {
// Grows from 0 towards 1 without reaching it, so the overshoot past either end stays under half a
// reveal: a raw reveal of 2 shows as about 1.18.
double band(double overshoot) { return 1 - 1 / (1 + 0.55 * overshoot); }
}  // namespace

namespace LibrarySwipe {

std::optional<double> reveal(double from, double travel, double width, std::optional<double> toward) {
    const double r = from + travel / std::max(width, 1.0);
    if (r > 1) return 1 + 0.5 * band(r - 1);
    if (r >= 0) return r;
    // Below zero with closed as the goal there is no reveal to show; otherwise the pull resists
    // like the one past 1. Without a goal, the starting reveal stands in.
    if (toward.value_or(from) == 0) return std::nullopt;
    return -0.5 * band(-r);
}

// Measures the travel from reveal 0 instead of from the start: width 300, from 0.4 and travel -150
// leave -30.
double travelPastSpace(double from, double travel, double width) { return travel + from * std::max(width, 1.0); }
double sidebarWidth(double reveal, double base, double library) { return base + std::max(reveal, 0.0) * (library - base); }
double libraryX(double reveal, double base, double library) {
    // Up to 1 the library slides in at full width; past 1 its left edge moves by the extra sidebar
    // width. Both branches give 0 at 1, so the seam does not show.
    return reveal <= 1 ? (reveal - 1) * library : sidebarWidth(reveal, base, library) - library;
}
double railStretch(double reveal, double base, double library) { return std::max(libraryX(reveal, base, library), 0.0); }
double contentScale(double reveal) { return reveal >= 0 ? 1 - 0.1 * std::min(reveal, 1.0) : 1; }
double contentAlpha(double reveal) {
    return std::clamp(1 - (reveal - contentFadeStart) / (contentFadeEnd - contentFadeStart), 0.0, 1.0);
}
Point contentAnchor(double library, double height) { return {library, height * 0.5}; }
Point contentPoint(Point p, double reveal, Point a) {
    const double s = contentScale(reveal);
    return {a.x + (p.x - a.x) * s, a.y + (p.y - a.y) * s};
}
int detentPage(double) { return 0; }
Pages pages(bool incognito, bool blank, bool swipeOff) {
    if (blank || swipeOff) return Pages::none;
    return incognito ? Pages::libraryOnly : Pages::spacesAndLibrary;
}
bool startsFromHiddenSidebar(bool floatingShown, bool onFirstSpace) { return floatingShown && onFirstSpace; }
double floatingRetreat(double reveal, double library) { return library * std::max(reveal, 0.0) / 1.5; }
double pageEdgeFromHidden(double reveal, double library, double inset) {
    return std::max(inset, library * std::max(reveal, 0.0));
}

ButtonMotion buttonMotion(bool opening, ButtonSidebar sidebar, bool swiping) {
    using K = ButtonMotion::Kind;
    // A swipe already under way, or no sidebar at all, rules out a slide.
    if (swiping || sidebar == ButtonSidebar::none) return {opening ? K::show : K::close, 0};
    if (sidebar == ButtonSidebar::docked) return {K::slide, opening ? 1.0 : 0.0};
    return {opening ? K::slideFromHidden : K::close, 0};
}

double target(double reveal, double velocity) {
    // A fast flick wins over position, so a quick leftward one closes even at 0.9. Exactly 0.5
    // closes.
    if (std::abs(velocity) > flickSpeed) return velocity > 0 ? 1 : 0;
    return reveal > 0.5 ? 1 : 0;
}

double velocity(const std::vector<std::pair<double, double>>& samples, double width) {
    if (samples.empty()) return 0;
    const double span = samples.back().first - samples.front().first;
    // Too short a span would blow up the division below.
    if (span <= 0.004) return 0;
    double sum = 0;
    for (const auto& [time, dx] : samples) sum += dx;
    return sum / span / std::max(width, 1.0);
}

double settle(double from, double v0, double to, double t) {
    const double x0 = from - to;
    return to + std::exp(-omega * t) * (x0 + t * (v0 + omega * x0));
}

double settleVelocity(double from, double v0, double to, double t) {
    const double x0 = from - to;
    // The exact time derivative of settle; change the two together.
    return std::exp(-omega * t) * (v0 - omega * t * (v0 + omega * x0));
}

bool isSettled(double from, double v0, double to, double t, double width) {
    const double now = settle(from, v0, to, t);
    // Speed is taken from the last 10 ms, in points per second. Nearness alone is not enough, as a
    // curve can cross its target while moving fast.
    const double before = settle(from, v0, to, t - 0.01);
    return width * std::abs(now - before) * 100 < 5 && width * std::abs(now - to) < 0.25;
}

}  // namespace LibrarySwipe

double SettleClock::elapsed(double atFrame, double interval) {
    // Runs once. Started at 10.000 with a first frame at 10.050 and an interval of 0.016, the
    // origin becomes 10.034, so a late first frame skips no more than one interval.
    if (!origin) origin = atFrame - std::max(std::min(atFrame - started, interval), 0.0);
    return std::max(atFrame - *origin, 0.0);
}

// Reads the clock without fixing its origin.
double SettleClock::elapsed(double now) const { return origin ? std::max(now - *origin, 0.0) : 0; }

}  // namespace morvane
