#pragma once
#include <array>
#include <limits>
#include <vector>

namespace morvane {

// The library button's glyph: a box with a slot and a star, a dot and a triangle that spring
// to another pose while the pointer rests on the button, with a short swap on the triangle
// and the dot.
namespace LibraryGlyph {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Pose {
    Point star;
    double starAngle = 0;
    Point dot;
    Point triangle;
    double triangleAngle = 0;
    bool operator==(const Pose&) const = default;

    using Numbers = std::array<double, 8>;
    Numbers numbers() const;
    static Pose of(const Numbers& numbers);
};

inline const Pose rest{{-2.5, -2.78}, -8, {2, -7.5}, {4.7, -3.75}, 12};
inline const Pose hovered{{-2.9, -4.65}, 104, {3, -10}, {6.17, -5.03}, -121};

struct Frame {
    Pose pose;
    bool dotVisible = true;
    double triangleScale = 1, triangleOpacity = 1;
    bool operator==(const Frame&) const = default;
};

inline constexpr double boxX = -6, boxY = -1, boxWidth = 12, boxHeight = 9;
inline constexpr double boxTopRadius = 0.5, boxBottomRadius = 2.5;
inline constexpr double slotX = -1.75, slotY = 0, slotWidth = 3.5, slotHeight = 2;
inline constexpr double clipBottom = -2.5;
inline constexpr double starOuterRadius = 4.75, starInnerRadius = 2.7, starRounding = 0.25, dotRadius = 0.95;
inline constexpr double triangleSide = 3.9, omega = 14.5, swapTime = 0.14, dotReturnTime = 0.3;
inline constexpr double oldTriangleScale = 0.5, oldTriangleOpacity = 0.4, newTriangleScale = 1.4, settleTime = 1;

struct Motion {
    Pose target;
    double start = -std::numeric_limits<double>::infinity();
    Pose::Numbers from{};
    Pose::Numbers velocity{};
    double fromTriangleScale = 1, fromTriangleOpacity = 1;

    explicit Motion(const Pose& at);
    void head(const Pose& to, double at);
    Frame frame(double at) const;
    bool isSettled(double at) const;

private:
    std::pair<Pose::Numbers, Pose::Numbers> spring(double at) const;
};

double progress(double t);

// A path of straight lines and arcs, as the front end's drawing takes it.
struct PathElement {
    enum class Kind { move, line, arc, close } kind;
    Point point;                      // move and line; an arc's centre
    double radius = 0, from = 0, to = 0;  // an arc, angles in radians, clockwise in y-down space
    bool operator==(const PathElement&) const = default;
};
using Path = std::vector<PathElement>;
Path boxPath();
Path starPath(Point center, double angle);
Path trianglePath(Point center, double angle, double scale);

}  // namespace LibraryGlyph
}  // namespace morvane
