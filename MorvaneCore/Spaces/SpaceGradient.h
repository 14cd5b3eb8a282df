#pragma once
#include <utility>
#include <vector>

namespace morvane {

// The backdrop gradient of a space: a 45-degree axis, interpolated in Oklab and handed to the
// drawing layer as evenly spaced sRGB stops.
namespace SpaceGradient {

struct RGBA {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA&) const = default;
};

struct Oklab {
    double L = 0, a = 0, b = 0;
    explicit Oklab(const RGBA& colour);
    Oklab(double L, double a, double b) : L(L), a(a), b(b) {}
    RGBA rgb() const;  // opaque
    RGBA linearRGB() const;  // opaque, neither clamped nor gamma-encoded
};

inline constexpr double angle = 45;
inline constexpr double reach = 0.76;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
std::pair<Point, Point> axis(double width, double height);
Point unitEnd(double width, double height);
double position(double x, double y, double width, double height);
RGBA mix(const RGBA& p, const RGBA& q, double t);
RGBA color(const std::vector<RGBA>& stops, double at);
std::vector<RGBA> samples(const std::vector<RGBA>& stops, int count);

}  // namespace SpaceGradient

}  // namespace morvane
