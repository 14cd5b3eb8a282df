#pragma once
#include <algorithm>
#include <cmath>

namespace morvane {

// Plain geometry in points, with the rules of the platform's rectangle type: a rectangle with
// a negative size is made standard before it is measured, and an intersection that does not
// overlap is empty.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A displacement, such as how far a drawn thing is pushed from its place.
struct Vector {
    double dx = 0, dy = 0;
    bool operator==(const Vector&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    double minX() const { return std::min(x, x + width); }
    double maxX() const { return std::max(x, x + width); }
    double minY() const { return std::min(y, y + height); }
    double maxY() const { return std::max(y, y + height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }

    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
    bool isEmpty() const { return width == 0 || height == 0; }
    // The overlap of the two, or none when they do not overlap (touching edges included).
    bool intersects(const Rect& other) const {
        return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
    }
    Rect intersection(const Rect& other) const {
        if (!intersects(other)) return {};
        const double left = std::max(minX(), other.minX()), top = std::max(minY(), other.minY());
        return {left, top, std::min(maxX(), other.maxX()) - left, std::min(maxY(), other.maxY()) - top};
    }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    bool operator==(const Rect&) const = default;
};

// The distance between two points, and from a point to a rectangle (0 inside it).
inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline double distance(Point p, const Rect& r) {
    const double dx = p.x < r.minX() ? r.minX() - p.x : p.x > r.maxX() ? p.x - r.maxX() : 0;
    const double dy = p.y < r.minY() ? r.minY() - p.y : p.y > r.maxY() ? p.y - r.maxY() : 0;
    return std::hypot(dx, dy);
}

// Held to lo...hi, with a value that is not a number taken as lo: an undefined input of a
// gesture or an animation counts as its low end.
inline double clampedOrLow(double value, double lo, double hi) { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }
// Held to 0...1, with a value that is not a number taken as 0.
inline double unitClamped(double value) { return clampedOrLow(value, 0, 1); }

}  // namespace morvane
