#pragma once
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <cairo.h>

namespace morvane {

// The animated line icons of the desktop edition's library rail: keyframe tracks with eased
// segments, rigs of parts with parent transforms, drawing with knock-outs between parts, rest
// bounds and the player that turns time into a frame.
enum class LibraryRailIcon { media, downloads, easels, spaces, boosts, archive };

namespace LibraryRailIcons {

inline constexpr LibraryRailIcon all[] = {LibraryRailIcon::media,  LibraryRailIcon::downloads, LibraryRailIcon::easels,
                                          LibraryRailIcon::spaces, LibraryRailIcon::boosts,    LibraryRailIcon::archive};
std::string_view rawValue(LibraryRailIcon icon);
double selectionEnd(LibraryRailIcon icon);

inline constexpr double canvas = 36, lineWidth = 1.75, frameRate = 60, hoverStart = 1, hoverEnd = 11, unit = 0.21875;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Track {
    struct Key {
        double frame = 0, value = 0;
        Point out{0.33, 0}, into{0.67, 1};
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;

    Track() = default;
    explicit Track(std::vector<Key> keys) : keys(std::move(keys)) {}
    double value(double frame) const;
    static double ease(double progress, Point out, Point into);
    bool operator==(const Track&) const = default;
};
// Positions in design units, as offsets from the first key, in points.
Track moved(std::vector<Track::Key> keys);
// Sizes, as factors of the first key's size.
Track grown(std::vector<Track::Key> keys);

// A path of lines and cubic curves.
struct Path {
    enum class Op { move, line, curve, close };
    struct Element {
        Op op;
        std::array<Point, 3> points{};
    };
    std::vector<Element> elements;

    Path& move(Point p);
    Path& line(Point p);
    Path& curve(Point c1, Point c2, Point p);
    Path& quad(Point c, Point p);
    Path& close();
    Path& add(const Path& other);
    Path mapped(const cairo_matrix_t& m) const;
    void trace(cairo_t* cr) const;
    // Over every point, control points included; nothing for an empty path.
    std::optional<std::array<double, 4>> bounds() const;

    static Path roundedRect(double x, double y, double w, double h, double r);
    static Path rect(double x, double y, double w, double h);
    static Path ellipse(double x, double y, double w, double h);
};

struct Part {
    std::optional<Path> silhouette, strokes;
    std::function<Path(double frame)> shape;
    std::optional<Path> fills;
    double gap = 0;
    std::optional<std::size_t> parent;
    Point pivot;
    std::optional<Track> rotation, dx, dy, scale, opacity;

    std::optional<Path> lines(double frame) const;
    cairo_matrix_t transform(double frame) const;
};

cairo_matrix_t transform(std::size_t index, const std::vector<Part>& parts, double frame);
const std::vector<Part>& parts(LibraryRailIcon icon);

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
// In canvas coordinates: the caller sets the context's transform.
void draw(LibraryRailIcon icon, double frame, cairo_t* cr, Color primary, std::optional<Color> secondary);
// x, y, width, height of what the icon draws at rest.
std::array<double, 4> restBounds(LibraryRailIcon icon);

struct Player {
    LibraryRailIcon icon;
    double start = -std::numeric_limits<double>::infinity();

    explicit Player(LibraryRailIcon which) : icon(which) {}
    double duration() const { return (selectionEnd(icon) - 1) / frameRate; }
    double frame(double at) const;
    bool isSettled(double at) const;
    void selected(double at) { start = at; }
    void settle() { start = -std::numeric_limits<double>::infinity(); }
    bool operator==(const Player&) const = default;
};

}  // namespace LibraryRailIcons
}  // namespace morvane
