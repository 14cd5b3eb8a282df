/*
 * Blends a space's backdrop colours in Oklab and places them along a diagonal axis. samples()
 * calls color(), which picks two neighbouring stops and hands them to mix(). axis(), unitEnd() and
 * position() share extent(), so drawing and point lookup agree on where the gradient ends.
 */
#include "MorvaneCore/Spaces/SpaceGradient.h"

#include <algorithm>
#include <cmath>

namespace morvane::SpaceGradient {

namespace {
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double encode(double c) {
    c = std::min(c, 1.0);  // a NaN becomes 1 here
    // A NaN passes through std::min, because its comparison is false, so this test is what turns
    // it into 1.
    if (std::isnan(c)) c = 1;
    c = std::max(c, 0.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}
double extent(double w, double h) { return (std::max(w, 0.0) + std::max(h, 0.0)) * reach * 0.5; }
}  // namespace

Oklab::Oklab(const RGBA& colour) {
    // The matrices expect linear light, and alpha is dropped here, so mix() has to carry it
    // separately.
    double r = linear(colour.r), g = linear(colour.g), bl = linear(colour.b);
    double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * bl);
    double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * bl);
    double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * bl);
    L = 0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s;
    a = 1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s;
    b = 0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s;
}

RGBA Oklab::linearRGB() const {
    double l = std::pow(L + 0.3963377774 * a + 0.2158037573 * b, 3);
    double m = std::pow(L - 0.1055613458 * a - 0.0638541728 * b, 3);
    double s = std::pow(L - 0.0894841775 * a - 1.291485548 * b, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s, -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s, 1};
}

RGBA Oklab::rgb() const {
    const RGBA c = linearRGB();
    return {encode(c.r), encode(c.g), encode(c.b), 1};
}

std::pair<Point, Point> axis(double width, double height) {
    double e = extent(width, height);
    return {{0, 0}, {e, e}};
}

Point unitEnd(double width, double height) {
    double w = std::max(width, 0.0), h = std::max(height, 0.0), e = extent(w, h), s = w * w + h * h;
    if (s <= 0) return {1, 1};
    // Chosen so that the lines of equal colour stay at 45 degrees once the unit square is
    // stretched. For 300 by 100 the end is 0.912, 0.304, and a point's place along it is still (x
    // + y) / 2e, as in position().
    return {w * 2 * e / s, h * 2 * e / s};
}

double position(double x, double y, double width, double height) {
    double e = extent(width, height);
    if (2 * e * e <= 0) return 0;
    // In a 100 by 100 area e is 76, so the centre lies at about 0.66 and everything from x + y =
    // 152 on has the last colour.
    return std::max(std::min((x * e + y * e) / (2 * e * e), 1.0), 0.0);
}

RGBA mix(const RGBA& p, const RGBA& q, double t) {
    // The ends return the stop itself, which avoids rounding from the Oklab round trip.
    if (t < 1 && !(t > 0)) return p;
    if (!(t < 1)) return q;  // t >= 1 or NaN
    Oklab a(p), b(q);
    auto out = Oklab(a.L + t * (b.L - a.L), a.a + t * (b.a - a.a), a.b + t * (b.b - a.b)).rgb();
    out.a = p.a + (q.a - p.a) * t;
    return out;
}

RGBA color(const std::vector<RGBA>& stops, double at) {
    if (stops.empty()) return {0, 0, 0, 0};
    if (stops.size() == 1) return stops.front();
    auto n = stops.size();
    double x = std::clamp(at, 0.0, 1.0) * double(n - 1);
    // Capped at n - 2 so that stops[i + 1] exists; at 1.0 the last pair is used with t = 1. With
    // three stops, 0.75 gives i = 1 and t = 0.5.
    auto i = std::min(n - 2, std::size_t(x));
    return mix(stops[i], stops[i + 1], x - double(i));
}

std::vector<RGBA> samples(const std::vector<RGBA>& stops, int count) {
    // At least two samples, since k - 1 is the divisor and both ends are included.
    int k = count < 2 ? 2 : count;
    std::vector<RGBA> out;
    out.reserve(std::size_t(k));
    for (int j = 0; j < k; ++j) out.push_back(color(stops, double(j) / double(k - 1)));
    return out;
}

}  // namespace morvane::SpaceGradient
