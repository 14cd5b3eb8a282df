/*
 * Builds six icons out of vector parts moved by keyframed tracks, and paints a given frame of them
 * with cairo. `parts` builds the part lists once; a part's place in its list is both its paint
 * order and the number that `parent` refers to. `draw` and `restBounds` join a part's own movement
 * with that of its parents through `transform`. `Player` turns a time into a frame. Frame 1 is the
 * resting pose, where tracks made by `moved` give 0 and those made by `grown` give 1.
 */
#include "MorvaneKit/Library/LibraryRailIcons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane::LibraryRailIcons {

namespace {

using Key = Track::Key;
constexpr double kappa = 0.5522847498307936;  // a quarter circle as one cubic

Key k(double frame, double value) { return Key{frame, value}; }
// Both easing points shape the stretch that starts at this key, `out` near its beginning and
// `into` near the next key. `Track::value` never reads those of the last key.
Key k(double frame, double value, Point out, Point into) { return Key{frame, value, out, into}; }
Track track(std::vector<Key> keys) { return Track(std::move(keys)); }

cairo_matrix_t identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}

// a, then b.
cairo_matrix_t then(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    cairo_matrix_t out;
    cairo_matrix_multiply(&out, &a, &b);
    return out;
}

Point apply(const cairo_matrix_t& m, Point p) {
    cairo_matrix_transform_point(&m, &p.x, &p.y);
    return p;
}

// The brush is drawn in its own coordinates, then turned 40 degrees and placed.
cairo_matrix_t brush() {
    cairo_matrix_t r, t;
    cairo_matrix_init_rotate(&r, 0.6981317007977318);
    cairo_matrix_init_translate(&t, 14.28, 20.75);
    // The turn must come first: it goes round the brush's origin, which then lands on (14.28,
    // 20.75). The other way round, the offset would be turned as well.
    return then(r, t);
}

Path spark(double x, double y, double r) {
    Path p;
    p.move({x, y - r});
    p.quad({x + 0.2 * r, y - 0.2 * r}, {x + r, y});
    p.quad({x + 0.2 * r, y + 0.2 * r}, {x, y + r});
    p.quad({x - 0.2 * r, y + 0.2 * r}, {x - r, y});
    p.quad({x - 0.2 * r, y - 0.2 * r}, {x, y - r});
    return p.close();
}

std::vector<Part> media() {
    std::vector<Part> parts(3);
    Part& back = parts[0];
    back.silhouette = back.strokes = Path::roundedRect(7.2, 10, 17.55, 13.25, 2.6);
    back.pivot = {15.975, 16.625};
    back.rotation = track({k(1, -7), k(11, 3), k(22, -18.58), k(28, -3.21), k(35, -7)});
    back.dx = moved({k(1, 54.8), k(11, 57.3), k(13, 57.3), k(35, 54.8)});
    // Control points outside 0 to 1 make the move overshoot: after frame 22 it first goes below
    // 47.8, then past 57.74 before it settles there.
    back.dy = moved({k(1, 57.74), k(11, 65.24), k(13, 65.24), k(22, 47.8, {0.3, -0.73}, {0.7, 1.4}), k(35, 57.74)});

    Part& front = parts[1];
    front.silhouette = front.strokes = Path::roundedRect(12.45, 14.4, 17.55, 13.25, 2.6);
    Path hills;
    hills.move({12.45, 25.4}).line({16.9, 23}).line({19.6, 24.8}).line({24.4, 21.2}).line({30, 25.2}).line({30, 27.65});
    // The hills reach into the square lower corners of the picture; `draw` clips fills to the
    // silhouette, which rounds them off.
    front.fills = hills.line({12.45, 27.65}).close();
    front.pivot = {21.225, 21.025};
    front.rotation = track({k(1, 0), k(11, 0), k(20, 9.32), k(31, 0)});
    front.dx = moved({k(11, 78.83), k(20, 75.83), k(31, 78.83)});
    front.dy = moved({k(1, 77.74), k(11, 80.74), k(20, 62.61), k(22, 62.61), k(31, 77.74)});

    Part& sun = parts[2];
    sun.fills = Path::ellipse(16.2, 16.9, 4, 4);
    sun.pivot = {18.2, 18.9};
    sun.dx = moved({k(13, 64.76), k(20, 61.74), k(35, 64.76)});
    sun.dy = moved({k(1, 67.89), k(11, 73.61), k(13, 73.61), k(20, 51.97), k(35, 67.89)});
    return parts;
}

std::vector<Part> downloads() {
    std::vector<Part> parts(2);
    parts[0].silhouette = parts[0].strokes = Path::ellipse(8.45, 8.45, 19.1, 19.1);
    parts[0].dy = moved({k(1, 63.81), k(11, 66.31), k(19, 52.35), k(30, 64.66), k(35, 63.81)});
    const Track shaft = track({k(1, 0), k(11, 2.625), k(21, 0.415625), k(35, 0)});
    // Only the shaft's upper end moves: at frame 11 `v` is 2.625, and the shaft shrinks from 8.6
    // to 5.975 while the arrowhead keeps its shape. The track is captured by copy because the
    // lambda outlives this function.
    parts[1].shape = [shaft](double frame) {
        const double v = shaft.value(frame);
        Path p;
        p.move({18, 13.6 + v}).line({18, 22.2});
        return p.move({14.65, 18.85}).line({18, 22.2}).line({21.35, 18.85});
    };
    parts[1].dy = moved({k(1, 63.6), k(11, 73.6), k(21, 52.77), k(30, 64.26), k(35, 63.6)});
    return parts;
}

std::vector<Part> easels() {
    std::vector<Part> parts(2);
    Part& board = parts[0];
    board.silhouette = board.strokes = Path::roundedRect(8.8, 9.3, 18.4, 17.4, 3);
    board.fills = Path::rect(8.8, 9.3, 18.4, 4.6);
    board.pivot = {18, 18};
    board.rotation = track({k(1, 0), k(11, 6.07), k(18, -3.46), k(35, 0)});
    board.dy = moved({k(1, 66.23), k(11, 71.23), k(18, 60.27), k(35, 66.23)});
    Part& scribble = parts[1];
    Path s;
    s.move({14.2, 23.2}).curve({13.8, 20.2}, {16.6, 18.4}, {17.2, 20.6});
    s.curve({17.8, 22.8}, {19.3, 23.2}, {19.5, 21.3}).curve({19.7, 19.4}, {20.5, 18.1}, {21.9, 17.9});
    scribble.strokes = s;
    // The scribble has no offset of its own: the board's turn and drop carry it, on top of its
    // shrinking to 70/90, about 0.78, at frame 11.
    scribble.parent = 0;
    scribble.pivot = {18, 20.5};
    scribble.scale = grown({k(1, 90), k(11, 70), k(18, 90)});
    return parts;
}

std::vector<Part> spaces() {
    std::vector<Part> parts(2);
    parts[0].silhouette = parts[0].strokes = Path::roundedRect(8.375, 8.325, 13.85, 18.15, 3);
    parts[0].pivot = {15.3, 17.4};
    parts[0].rotation = track({k(1, -17.5), k(13, 6), k(23, -27.83), k(35, -17.5)});
    parts[0].dx = moved({k(1, 51.59), k(13, 56.59), k(23, 51.59), k(35, 51.59)});
    parts[0].dy = moved({k(1, 61.39), k(13, 71.89), k(23, 55.22), k(35, 61.39)});
    parts[1].silhouette = parts[1].strokes = Path::roundedRect(13.875, 11.525, 13.85, 18.15, 3);
    parts[1].pivot = {20.8, 20.6};
    parts[1].rotation = track({k(1, 0), k(11, -5), k(19, 28.96), k(35, 0)});
    parts[1].dy = moved({k(1, 75.98), k(11, 78.23), k(19, 55.76), k(35, 75.98)});
    return parts;
}

std::vector<Part> boosts() {
    const cairo_matrix_t b = brush();
    // With both points on the diagonal, the curve's x and y are equal, so progress is even,
    // without easing.
    const Point linear1{0.17, 0.17}, linear2{0.83, 0.83};
    std::vector<Part> parts(5);
    Part& tile = parts[0];
    tile.silhouette = tile.strokes = Path::roundedRect(7.3, 7.4, 20.6, 20.6, 5.2);
    tile.pivot = {17.6, 17.7};
    tile.rotation = track({k(6, -15), k(17, -23), k(29, -5.4), k(39, -15)});
    tile.dy = moved({k(6, 63.14), k(17, 68.14), k(29.373, 55.14), k(39.373, 63.14)});

    Part& body = parts[1];
    Path handle = Path::roundedRect(-4.2, 0, 8.4, 2.8, 0.9);
    handle.add(Path::roundedRect(-1.7, 2.8, 3.4, 9.4, 1.7));
    body.silhouette = body.strokes = handle.mapped(b);
    body.gap = 1.1;
    // Pivots must go through the same matrix as the paths. This one is the far end of the handle,
    // 2.8 + 9.4 along the brush.
    body.pivot = apply(b, {0, 12.2});
    body.rotation = track({k(1, 0), k(14, 11.95), k(25, -16.56), k(39, 0)});
    body.dy = moved({k(1, 109.5), k(15, 112), k(22, 97.96), k(34, 109.5)});

    Part& bristles = parts[2];
    Path tuft;
    tuft.move({-4.2, 0}).line({-4.2, -4.4}).quad({-4.2, -6.6}, {-1.8, -6.6}).line({4.2, -6.6}).line({4.2, 0}).close();
    bristles.silhouette = bristles.strokes = tuft.mapped(b);
    bristles.gap = 1.1;
    bristles.parent = 1;
    bristles.pivot = apply(b, {0, 0});
    bristles.rotation = track({k(22, 0), k(27, -10), k(43, 0)});

    Part& large = parts[3];
    large.fills = spark(23.3, 13.6, 2.9);
    large.pivot = {23.3, 13.6};
    large.dy = moved({k(9, 50.17), k(17.191, 61.23), k(28, 33.34), k(40, 50.17)});
    large.scale = track({k(15, 1, linear1, linear2), k(19, 0, linear1, linear2), k(24, 0, linear1, linear2), k(28, 1, linear1, linear2)});

    Part& small = parts[4];
    small.fills = spark(19.4, 10.9, 1.9);
    small.pivot = {19.4, 10.9};
    small.dy = moved({k(12, 37.08), k(20.191, 44.63), k(31, 20.25), k(42, 37.08)});
    small.scale = track({k(25, 1, linear1, linear2), k(29, 0, linear1, linear2), k(34, 0, linear1, linear2), k(38, 1, linear1, linear2)});
    return parts;
}

std::vector<Part> archive() {
    const Point linear1{0.17, 0.17}, linear2{0.83, 0.83};
    std::vector<Part> parts(4);
    Part& box = parts[0];
    const double r = 2.4;
    Path open;
    // Left open at the top, where the lid sits. The silhouette closes the same path, so the
    // clearing stroke in `draw` runs along the top edge too.
    open.move({10.2, 14}).line({10.2, 27.05 - r}).curve({10.2, 27.05 - r + r * kappa}, {10.2 + r - r * kappa, 27.05}, {10.2 + r, 27.05});
    open.line({25.8 - r, 27.05}).curve({25.8 - r + r * kappa, 27.05}, {25.8, 27.05 - r + r * kappa}, {25.8, 27.05 - r});
    open.line({25.8, 14});
    box.strokes = open;
    Path closed = open;
    box.silhouette = closed.close();
    box.dy = moved({k(11, 79.05), k(21, 63.25), k(27, 79.05)});

    Part& rim = parts[1];
    Path line;
    rim.strokes = line.move({10.2, 15.5}).line({25.8, 15.5});
    rim.parent = 0;
    // At rest the rim is almost invisible, and 0.07 is under the 0.5 that `restBounds` asks for,
    // so it doesn't count towards the icon's size.
    rim.opacity = track({k(14, 0.07, linear1, linear2), k(17, 1, linear1, linear2), k(33, 1, linear1, linear2), k(35, 0, linear1, linear2)});

    Part& handle = parts[2];
    const Track smile = track({k(1, 0), k(11, 0.546875), k(21, 0)});
    handle.shape = [smile](double frame) {
        Path p;
        // A quadratic curve passes halfway to its control point, hence the factor 2: the middle
        // sags by exactly the track's value, 0.546875 at frame 11.
        return p.move({14.8, 18.2}).quad({18, 18.2 + 2 * smile.value(frame)}, {21.2, 18.2});
    };
    handle.dy = moved({k(1, 65), k(11, 74.04), k(16, 72.42), k(21, 61.03, {0.22, -1.27}, {0.34, 1.22}), k(35, 65)});

    Part& lid = parts[3];
    lid.silhouette = lid.strokes = Path::roundedRect(8.625, 10.2, 18.75, 3.8, 1.6);
    lid.pivot = {18, 12.1};
    lid.rotation = track({k(11, 0), k(22, -5.57), k(29, 3), k(35, 0)});
    lid.dy = moved({k(1, 37.15), k(11, 45.44), k(22, 17.08), k(35, 37.15)});
    return parts;
}

double opacityOf(const Part& part, double frame) {
    return part.opacity ? std::clamp(part.opacity->value(frame), 0.0, 1.0) : 1.0;
}

// Widens `box` to take in a path, with `any` telling the first corner from later ones. The corners
// of the path's box are mapped, not the path itself, so for a turned part the result may be larger
// than what is drawn.
void include(std::array<double, 4>& box, bool& any, const Path& path, const cairo_matrix_t& m, double grow) {
    auto b = path.bounds();
    if (!b) return;
    const Point corners[] = {{(*b)[0], (*b)[1]}, {(*b)[2], (*b)[1]}, {(*b)[0], (*b)[3]}, {(*b)[2], (*b)[3]}};
    for (Point c : corners) {
        c = apply(m, c);
        const double x0 = c.x - grow, y0 = c.y - grow, x1 = c.x + grow, y1 = c.y + grow;
        if (!any) box = {x0, y0, x1, y1};
        else box = {std::min(box[0], x0), std::min(box[1], y0), std::max(box[2], x1), std::max(box[3], y1)};
        any = true;
    }
}

}  // namespace

std::string_view rawValue(LibraryRailIcon icon) {
    // Must keep the enum's order, as must the array in `parts`: both are indexed by the icon's
    // number.
    constexpr std::string_view raw[] = {"media", "downloads", "easels", "spaces", "boosts", "archive"};
    return raw[static_cast<int>(icon)];
}

// Lies at or past the last key of each icon's tracks: 43 for boosts, 35 for the others.
double selectionEnd(LibraryRailIcon icon) { return icon == LibraryRailIcon::boosts ? 45 : 35; }

// Gives the eased progress for the linear progress `p`, on a cubic curve from (0, 0) to (1, 1).
// The curve runs by a parameter `s`, so the `s` whose x equals `p` is found by bisection and y is
// read there. This needs x to rise with `s`, which holds while `out.x` and `into.x` are within 0
// to 1; the y values may lie outside and overshoot.
double Track::ease(double p, Point out, Point into) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    auto bezier = [](double s, double a, double b) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; };
    double s = p, low = 0, high = 1;
    for (int i = 0; i < 40; ++i) {
        const double x = bezier(s, out.x, into.x);
        if (std::abs(x - p) < 1e-9) break;
        if (x < p) low = s;
        else high = s;
        s = (low + high) / 2;
    }
    return bezier(s, out.y, into.y);
}

double Track::value(double f) const {
    if (keys.empty()) return 0;
    if (f <= keys.front().frame) return keys.front().value;
    if (f >= keys.back().frame || keys.size() == 1) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key at or after `f`, so the key before it is strictly earlier and the
        // division is never by zero. The keys must be sorted by frame. For the archive's rim at
        // frame 15.5, between 14 and 17, `p` is 0.5, and even easing gives 0.07 + 0.93 · 0.5 =
        // 0.535.
        if (f > keys[i].frame) continue;
        const Key &a = keys[i - 1], &b = keys[i];
        const double p = (f - a.frame) / (b.frame - a.frame);
        return a.value + (b.value - a.value) * ease(p, a.out, a.into);
    }
    return keys.back().value;
}

// Turns positions into offsets from the first key, so that the paths rest where they were drawn.
// Needs at least one key. The values 63.81 and 66.31 become 0 and 2.5 times `unit`.
Track moved(std::vector<Key> keys) {
    const double first = keys.front().value;
    for (auto& key : keys) key.value = (key.value - first) * unit;
    return Track(std::move(keys));
}

// Works like `moved` but with ratios, so the first value must not be 0: 90 and 70 become 1 and
// about 0.78.
Track grown(std::vector<Key> keys) {
    const double first = keys.front().value;
    for (auto& key : keys) key.value /= first;
    return Track(std::move(keys));
}

Path& Path::move(Point p) { return elements.push_back({Op::move, {p}}), *this; }
Path& Path::line(Point p) { return elements.push_back({Op::line, {p}}), *this; }
Path& Path::curve(Point c1, Point c2, Point p) { return elements.push_back({Op::curve, {c1, c2, p}}), *this; }
Path& Path::close() { return elements.push_back({Op::close, {}}), *this; }

// Starts from the end point of the last drawn element, or from (0, 0) in an empty path. cairo
// draws only cubic curves, and a cubic whose control points lie two thirds of the way from each
// end to `c` is the very same curve.
Path& Path::quad(Point c, Point p) {
    Point from{};
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->op != Op::close) {
            from = it->op == Op::curve ? it->points[2] : it->points[0];
            break;
        }
    return curve({from.x + 2.0 / 3 * (c.x - from.x), from.y + 2.0 / 3 * (c.y - from.y)},
                 {p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)}, p);
}

Path& Path::add(const Path& other) {
    elements.insert(elements.end(), other.elements.begin(), other.elements.end());
    return *this;
}

Path Path::mapped(const cairo_matrix_t& m) const {
    Path out = *this;
    // Mapping the control points is enough: an affine map of a Bézier curve is the curve of the
    // mapped points.
    for (auto& e : out.elements)
        for (auto& p : e.points) p = apply(m, p);
    return out;
}

void Path::trace(cairo_t* cr) const {
    for (const auto& e : elements) {
        const auto& p = e.points;
        switch (e.op) {
            case Op::move: cairo_move_to(cr, p[0].x, p[0].y); break;
            case Op::line: cairo_line_to(cr, p[0].x, p[0].y); break;
            case Op::curve: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
            case Op::close: cairo_close_path(cr); break;
        }
    }
}

// Counts control points too. A curve stays within their hull, so the box holds the whole path but
// can be larger than it. A path without points has no box.
std::optional<std::array<double, 4>> Path::bounds() const {
    std::optional<std::array<double, 4>> box;
    for (const auto& e : elements) {
        const int n = e.op == Op::curve ? 3 : e.op == Op::close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const Point p = e.points[i];
            if (!box) box = {p.x, p.y, p.x, p.y};
            else *box = {std::min((*box)[0], p.x), std::min((*box)[1], p.y), std::max((*box)[2], p.x), std::max((*box)[3], p.y)};
        }
    }
    return box;
}

Path Path::roundedRect(double x, double y, double w, double h, double r) {
    // Capped at half the shorter side so that neighbouring corners can't overlap. `c` is the
    // distance of the control points from the corner, about 1.34 for a radius of 3.
    r = std::min({r, w / 2, h / 2});
    const double c = r * (1 - kappa);
    Path p;
    p.move({x + r, y}).line({x + w - r, y}).curve({x + w - c, y}, {x + w, y + c}, {x + w, y + r});
    p.line({x + w, y + h - r}).curve({x + w, y + h - c}, {x + w - c, y + h}, {x + w - r, y + h});
    p.line({x + r, y + h}).curve({x + c, y + h}, {x, y + h - c}, {x, y + h - r});
    p.line({x, y + r}).curve({x, y + c}, {x + c, y}, {x + r, y});
    return p.close();
}

Path Path::rect(double x, double y, double w, double h) {
    Path p;
    return p.move({x, y}).line({x + w, y}).line({x + w, y + h}).line({x, y + h}).close();
}

// Takes the surrounding box, not the centre: (16.2, 16.9, 4, 4) is centred on (18.2, 18.9).
Path Path::ellipse(double x, double y, double w, double h) {
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, ox = rx * kappa, oy = ry * kappa;
    Path p;
    p.move({cx + rx, cy}).curve({cx + rx, cy + oy}, {cx + ox, cy + ry}, {cx, cy + ry});
    p.curve({cx - ox, cy + ry}, {cx - rx, cy + oy}, {cx - rx, cy}).curve({cx - rx, cy - oy}, {cx - ox, cy - ry}, {cx, cy - ry});
    return p.curve({cx + ox, cy - ry}, {cx + rx, cy - oy}, {cx + rx, cy}).close();
}

std::optional<Path> Part::lines(double frame) const {
    if (shape) return shape(frame);
    return strokes;
}

// Scales and turns about the pivot. The offset joins the move back, after both, so it is itself
// neither scaled nor turned, and the pivot ends at its own place plus (dx, dy).
cairo_matrix_t Part::transform(double frame) const {
    cairo_matrix_t toPivot, scaled, turned, back;
    cairo_matrix_init_translate(&toPivot, -pivot.x, -pivot.y);
    const double s = scale ? scale->value(frame) : 1;
    cairo_matrix_init_scale(&scaled, s, s);
    cairo_matrix_init_rotate(&turned, (rotation ? rotation->value(frame) : 0) * std::numbers::pi / 180);
    cairo_matrix_init_translate(&back, pivot.x + (dx ? dx->value(frame) : 0), pivot.y + (dy ? dy->value(frame) : 0));
    return then(then(then(toPivot, scaled), turned), back);
}

cairo_matrix_t transform(std::size_t index, const std::vector<Part>& parts, double frame) {
    cairo_matrix_t m = parts[index].transform(frame);
    // Goes outwards from the part, applying each parent after its child, so a child moves within
    // its parent's pose. The chain of parents must end, or this loop never does.
    for (auto parent = parts[index].parent; parent; parent = parts[*parent].parent) m = then(m, parts[*parent].transform(frame));
    return m;
}

const std::vector<Part>& parts(LibraryRailIcon icon) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<std::vector<Part>, 6> built = {media(), downloads(), easels(), spaces(), boosts(), archive()};
    return built[static_cast<int>(icon)];
}

void draw(LibraryRailIcon icon, double frame, cairo_t* cr, Color primary, std::optional<Color> secondary) {
    const auto& list = parts(icon);
    std::vector<cairo_matrix_t> transforms;
    std::vector<double> opacities;
    for (std::size_t i = 0; i < list.size(); ++i) {
        transforms.push_back(transform(i, list, frame));
        opacities.push_back(opacityOf(list[i], frame));
    }
    if (secondary) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!(opacities[i] > 0) || !list[i].silhouette) continue;
            cairo_save(cr);
            cairo_transform(cr, &transforms[i]);
            cairo_set_source_rgba(cr, secondary->r, secondary->g, secondary->b, secondary->a * opacities[i]);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            list[i].silhouette->trace(cr);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    // The lines get a layer of their own because the clearing below would otherwise wipe the
    // silhouettes just filled and whatever the caller had already painted.
    cairo_push_group(cr);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Part& part = list[i];
        if (!(opacities[i] > 0)) continue;
        cairo_save(cr);
        cairo_transform(cr, &transforms[i]);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        if (part.silhouette) {
            // Erases, inside the icon's layer, the lines of earlier parts under this one.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            part.silhouette->trace(cr);
            cairo_fill_preserve(cr);
            // Half of this stroke lies outside the edge, `gap` + `lineWidth` / 2. The part's own
            // line then covers `lineWidth` / 2 of that, which leaves a bare strip `gap` wide
            // around the part.
            cairo_set_line_width(cr, 2 * part.gap + lineWidth);
            cairo_stroke(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        // Fill and lines are painted opaque here and blended once at the end. Painted directly at
        // alpha 0.5, the places where they overlap would come out at 0.75.
        cairo_push_group(cr);
        cairo_set_source_rgb(cr, primary.r, primary.g, primary.b);
        cairo_set_line_width(cr, lineWidth);
        if (part.fills) {
            // Limits the clip to the fill: lines are centred on the silhouette's edge, and their
            // outer half would be cut off.
            cairo_save(cr);
            if (part.silhouette) {
                part.silhouette->trace(cr);
                cairo_clip(cr);
            }
            part.fills->trace(cr);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        if (auto lines = part.lines(frame)) {
            lines->trace(cr);
            cairo_stroke(cr);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, primary.a * opacities[i]);
        cairo_restore(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

std::array<double, 4> restBounds(LibraryRailIcon icon) {
    const auto& list = parts(icon);
    std::array<double, 4> box{};
    bool any = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Part& part = list[i];
        const double opacity = part.opacity ? part.opacity->value(1) : 1;
        if (!(opacity > 0.5)) continue;
        const cairo_matrix_t m = transform(i, list, 1);
        const double half = lineWidth / 2;
        if (part.silhouette) include(box, any, *part.silhouette, m, half);
        if (auto lines = part.lines(1)) include(box, any, *lines, m, half);
        // A fill with a silhouette is clipped to it and can't widen the box. A bare fill has no
        // line around it, so it gets no margin.
        if (part.fills && !part.silhouette) include(box, any, *part.fills, m, 0);
    }
    if (!any) return {0, 0, 0, 0};
    return {box[0], box[1], box[2] - box[0], box[3] - box[1]};
}

// A player that hasn't started rests on frame 1. Times before `start` count as no time passed,
// which is frame 1 as well, and later ones stop at `selectionEnd`.
double Player::frame(double at) const {
    if (!std::isfinite(start)) return 1;
    return std::min(std::max(at - start, 0.0) * frameRate + 1, selectionEnd(icon));
}

bool Player::isSettled(double at) const { return !std::isfinite(start) || at - start >= duration(); }

}  // namespace morvane::LibraryRailIcons
