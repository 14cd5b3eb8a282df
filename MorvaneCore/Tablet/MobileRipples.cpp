#include "MorvaneCore/Tablet/MobileRipples.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

namespace {

// The bell of a ring's profile, cut off at four widths.
double bell(double u) { return std::abs(u) < 4 ? std::exp(-u * u / 2) : 0; }

double smooth(double u) { return u * u * (3 - 2 * u); }

}  // namespace

std::vector<Point> MobileRipples::grid(Size field) {
    // The first dot along a side, and how many there are.
    auto axis = [](double length, double& first) -> long {
        if (!(length >= spacing) || !std::isfinite(length)) return 0;
        const long n = long(std::floor((length - spacing) / spacing)) + 1;
        first = (length - double(n - 1) * spacing) / 2;
        return n;
    };
    double firstX = 0, firstY = 0;
    const long columns = axis(field.width, firstX), rows = axis(field.height, firstY);
    std::vector<Point> dots;
    if (columns == 0 || rows == 0) return dots;
    dots.reserve(size_t(columns * rows));
    for (long i = 0; i < rows; ++i)
        for (long j = 0; j < columns; ++j) dots.push_back({firstX + double(j) * spacing, firstY + double(i) * spacing});
    return dots;
}

double MobileRipples::emphasis(double level) {
    const double l = unitClamped(level);
    return 1 - (1 - l) * (1 - l);
}

double MobileRipples::diameter(double level) { return restDiameter + (peakDiameter - restDiameter) * emphasis(level); }

double MobileRipples::swell(double held) {
    return 0.75 * smooth(unitClamped(held / pressRise)) + 0.25 * smooth(unitClamped(held / holdRise));
}

void MobileRipples::press(int touch, Point at, double time) { presses_[touch] = Press{at, time, at}; }

void MobileRipples::move(int touch, Point to, double time) {
    const auto found = presses_.find(touch);
    if (found == presses_.end()) return;
    Press& p = found->second;
    if (travels && distance(p.lastWake, to) >= wakeSpacing) {
        addRing(to, time, wakeStrength * swell(time - p.start));
        p.lastWake = to;
    }
    p.location = to;
}

void MobileRipples::lift(int touch, double time) {
    const auto found = presses_.find(touch);
    if (found == presses_.end()) return;
    const Press p = found->second;
    presses_.erase(found);
    addRing(p.location, time, swell(time - p.start));
}

void MobileRipples::addRing(Point origin, double start, double strength) {
    const bool full = rings_.size() >= size_t(maximumRings);
    rings_.push_back({origin, start, strength});
    ++ringsStarted_;
    if (full) rings_.erase(rings_.begin(), rings_.end() - maximumRings);
}

MobileRipples::DotState MobileRipples::state(Point q, double now) const {
    double unlit = 1;  // the product of 1 − c over the contributions
    Vector pushed;
    auto pushAway = [&](Point from, double d, double amount) {
        if (amount > 0 && d > 0.5) {
            pushed.dx += (q.x - from.x) / d * amount;
            pushed.dy += (q.y - from.y) / d * amount;
        }
    };

    for (const auto& [touch, p] : presses_) {
        const double d = distance(p.location, q), w = d / width;
        const double g = bell(w);
        if (g == 0) continue;
        const double c = swell(now - p.start) * g;
        if (!(c > 0.001)) continue;
        unlit *= 1 - std::min(c, 1.0);
        if (travels) pushAway(p.location, d, w < 1 ? c * push * w : c * push);
    }

    constexpr double reach = 4 * width;  // where a press's or still ring's bell is cut off
    for (const Ring& ring : rings_) {
        const double age = now - ring.start < 0 ? 0 : now - ring.start;
        if (travels) {
            const double radius = speed * age, ringWidth = width * (1 + spread * age);
            // Outside the band from four widths inside the echo to four widths outside the
            // ring both bells are cut off: skip the dot before taking a root.
            const double dx = q.x - ring.origin.x, dy = q.y - ring.origin.y, squared = dx * dx + dy * dy;
            const double outer = radius + 4 * ringWidth, inner = radius - (echoGap + 4) * ringWidth;
            if (squared >= outer * outer || (inner > 0 && squared <= inner * inner)) continue;
            const double d = std::sqrt(squared);
            const double main = bell((d - radius) / ringWidth);
            const double echo = echoStrength * bell((d - (radius - echoGap * ringWidth)) / ringWidth);
            if (main == 0 && echo == 0) continue;
            const double faded = ring.strength * std::exp(-age / fade);
            const double c = faded * (main + echo);
            if (!(c > 0.001)) continue;
            unlit *= 1 - std::min(c, 1.0);
            pushAway(ring.origin, d, faded * push * main);
        } else {
            const double dx = q.x - ring.origin.x, dy = q.y - ring.origin.y, squared = dx * dx + dy * dy;
            if (squared >= reach * reach) continue;
            const double g = bell(std::sqrt(squared) / width);
            if (g == 0) continue;
            const double c = ring.strength * std::exp(-age / stillFade) * g;
            if (c > 0.001) unlit *= 1 - std::min(c, 1.0);
        }
    }

    DotState out{1 - unlit, pushed};
    const double length = std::hypot(pushed.dx, pushed.dy);
    const double longest = peakDiameter - restDiameter;
    if (length > longest) out.offset = {pushed.dx / length * longest, pushed.dy / length * longest};
    return out;
}

void MobileRipples::prune(double time) {
    const double tau = travels ? fade : stillFade;
    // 1.4: the most a ring and its echo can add up to.
    std::erase_if(rings_, [&](const Ring& r) { return r.strength * std::exp(-(time - r.start) / tau) * 1.4 < 0.01; });
}

}  // namespace morvane
