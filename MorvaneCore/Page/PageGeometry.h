#pragma once

namespace morvane {

// Points in the desktop page chrome; each rule says which way its y axis grows.
struct PagePoint {
    double x = 0, y = 0;
    bool operator==(const PagePoint&) const = default;
};
struct PageSize {
    double width = 0, height = 0;
    bool operator==(const PageSize&) const = default;
};
struct PageRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PageRect&) const = default;
    double minX() const { return width < 0 ? x + width : x; }
    double maxX() const { return width < 0 ? x : x + width; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxY() const { return height < 0 ? y : y + height; }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    bool isEmpty() const { return width == 0 || height == 0; }
    // A point on a minimum edge is inside, on a maximum edge outside.
    bool contains(PagePoint p) const { return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
};

}  // namespace morvane
