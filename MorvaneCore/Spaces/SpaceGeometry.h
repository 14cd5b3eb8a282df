#pragma once

namespace morvane::SpaceGeometry {

// Points, sizes and rectangles of the space pages and the dock, in points.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double maxY() const { return y + height; }
    double midY() const { return y + height / 2; }
    bool operator==(const Rect&) const = default;
};

}  // namespace morvane::SpaceGeometry
