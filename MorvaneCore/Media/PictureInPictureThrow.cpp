/*
 * Three pieces cover a pointer interaction with the window. The gesture fixes the grabbed edge at
 * the press and computes each frame from the starting one. The throw adds up relative moves, keeps
 * the pointer on a display, and records samples for the release velocity and a path for slightly
 * delayed, smooth positions. Its static functions turn a velocity into a corner and a frame, and
 * the flight springs from a start point to a target. Moves should arrive in time order, because
 * trimming and interpolation rely on it.
 */
#include "MorvaneCore/Media/PictureInPictureThrow.h"

#include <cmath>
#include <limits>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {
namespace {

using Edge = PictureInPictureGesture::Edge;

// A corner belongs to one horizontal and one vertical group, so topLeft is both left and top in
// the tests below.
bool leftType(Edge e) { return e == Edge::left || e == Edge::topLeft || e == Edge::bottomLeft; }
bool rightType(Edge e) { return e == Edge::right || e == Edge::topRight || e == Edge::bottomRight; }
bool topType(Edge e) { return e == Edge::top || e == Edge::topLeft || e == Edge::topRight; }
bool bottomType(Edge e) { return e == Edge::bottom || e == Edge::bottomLeft || e == Edge::bottomRight; }

double aspectOf(const Rect& r) { return r.width / (r.height <= 1 ? 1 : r.height); }

}  // namespace

PictureInPictureGesture::PictureInPictureGesture(Point mouse, Rect frame)
    : edge_(edge({mouse.x - frame.x, mouse.y - frame.y}, {frame.width, frame.height})), startMouse_(mouse), startFrame_(frame) {}

// The point is relative to the window's bottom left corner. Only the outer 8 units count as an
// edge, but along that strip corners reach 16: (5, 12) is bottomLeft, while (12, 12) is none and
// moves the window. On a window so small that the strips overlap, top wins over bottom and left
// over right.
PictureInPictureGesture::Edge PictureInPictureGesture::edge(Point p, Size s) {
    const bool inLeft = p.x < grip, inRight = p.x > s.width - grip, inBottom = p.y < grip, inTop = p.y > s.height - grip;
    if (!inLeft && !inRight && !inBottom && !inTop) return Edge::none;
    const bool side = inLeft || inRight, cap = inTop || inBottom;
    const bool top = inTop || (side && p.y > s.height - corner);
    const bool bottom = !top && (inBottom || (side && p.y < corner));
    const bool left = inLeft || (cap && p.x < corner);
    const bool right = !left && (inRight || (cap && p.x > s.width - corner));
    if (top) return left ? Edge::topLeft : right ? Edge::topRight : Edge::top;
    if (bottom) return left ? Edge::bottomLeft : right ? Edge::bottomRight : Edge::bottom;
    return left ? Edge::left : right ? Edge::right : Edge::none;
}

// Gives the largest size reachable while the edge opposite the grabbed one stays put. An axis the
// edge does not control is unbounded. The result is never below the starting size, so a window
// already past the visible area is not forced to shrink.
Size PictureInPictureGesture::room(const Rect& v) const {
    constexpr double unbounded = std::numeric_limits<double>::max();
    const Rect& s = startFrame_;
    double width = leftType(edge_) ? s.maxX() - v.minX() : rightType(edge_) ? v.maxX() - s.minX() : unbounded;
    double height = topType(edge_) ? v.maxY() - s.minY() : bottomType(edge_) ? s.maxY() - v.minY() : unbounded;
    return {std::max(width, s.width), std::max(height, s.height)};
}

// Offsets are measured from the press, not from the last call, so rounding does not build up. Once
// the threshold is passed, dragging stays on even if the pointer returns to its start.
std::optional<Rect> PictureInPictureGesture::frame(Point mouse, Size smallest, Size largest) {
    const double dx = mouse.x - startMouse_.x, dy = mouse.y - startMouse_.y;
    if (!isDragging_) {
        if (std::hypot(dx, dy) < threshold) return std::nullopt;
        isDragging_ = true;
    }
    const Rect& s = startFrame_;
    if (edge_ == Edge::none) return Rect{s.x + dx, s.y + dy, s.width, s.height};
    const double a = aspectOf(s);
    const double horizontal = leftType(edge_) ? -dx : rightType(edge_) ? dx : 0;
    const double vertical = topType(edge_) ? dy : bottomType(edge_) ? -dy : 0;
    // Both candidates are widths, so they can be compared. Dragging the top right corner of a
    // 320x180 window by (16, 18) gives 336 by width and 352 by height; the larger wins and the
    // window becomes 352x198.
    const double byWidth = s.width + horizontal, byHeight = (s.height + vertical) * a;
    const double candidate = edge_ == Edge::left || edge_ == Edge::right ? byWidth
                             : edge_ == Edge::top || edge_ == Edge::bottom ? byHeight
                                                                           : std::max(byWidth, byHeight);
    const double minWidth = std::max(smallest.width, smallest.height * a);
    // The smallest size wins over a smaller largest one, which also keeps the bounds in the order
    // std::clamp requires.
    const double maxWidth = std::max(minWidth, std::min(largest.height * a, largest.width));
    const double width = std::round(std::clamp(candidate, minWidth, maxWidth));
    const double height = std::round(width / a);
    // The edge opposite the grabbed one stays fixed. For a plain side drag the top edge is held,
    // so the change in height appears at the bottom.
    const double x = leftType(edge_) ? s.maxX() - width : s.x;
    const double y = topType(edge_) ? s.y : s.maxY() - height;
    return Rect{x, y, width, height};
}

PictureInPictureThrow::PictureInPictureThrow(Rect frame, double at, std::optional<Point> pointer, std::vector<Rect> displays)
    : frame_(frame), start_(at), pointer_(pointer), displays_(std::move(displays)) {
    // The path must never be empty, since move and origin read its ends without checking.
    path_.push({at, {frame.x, frame.y}});
}

// The pointer is an offset inside the frame. If a move would take it off every display, the move
// is cut back to the display the pointer was on, or to the nearest one if it was on none.
Rect PictureInPictureThrow::move(double dx, double dy, double t) {
    if (dx != 0 || dy != 0) hasMoved_ = true;
    Rect wanted{frame_.x + dx, frame_.y + dy, frame_.width, frame_.height};
    if (pointer_ && !displays_.empty()) {
        const Point grab{wanted.x + pointer_->x, wanted.y + pointer_->y};
        const bool onADisplay = std::ranges::any_of(displays_, [&](const Rect& d) { return d.contains(grab); });
        if (!onADisplay) {
            const Point now{frame_.x + pointer_->x, frame_.y + pointer_->y};
            const Rect* holder = nullptr;
            for (const auto& d : displays_)
                if (d.contains(now)) {
                    holder = &d;
                    break;
                }
            if (!holder) {
                double best = std::numeric_limits<double>::infinity();
                for (const auto& d : displays_)
                    if (const double far = distance(now, d); far < best) {
                        best = far;
                        holder = &d;
                    }
            }
            // Stops one unit inside the far edge: on a display from 0 to 1440, a grab at 1500
            // becomes 1439 and the frame goes back by 61. The inner max keeps the range valid for
            // a display narrower than one unit.
            const double x = std::clamp(grab.x, holder->minX(), std::max(holder->minX(), holder->maxX() - 1));
            const double y = std::clamp(grab.y, holder->minY(), std::max(holder->minY(), holder->maxY() - 1));
            wanted.x += x - grab.x;
            wanted.y += y - grab.y;
        }
    }
    // Records the movement that really happened, so pushing against a display's edge adds no speed
    // in that direction.
    samples_.push({t, wanted.x - frame_.x, wanted.y - frame_.y});
    frame_ = wanted;
    while (!samples_.empty() && samples_.front().time < t - 2 * sampleWindow) samples_.dropFront();

    const Spot last = path_.back();
    // After a pause, an extra spot holds the old position until one gap before the new move.
    // Without it, origin would spread the move over the whole pause as a slow slide. Pauses also
    // stay out of gaps_, so they do not lengthen the lag.
    if (t - last.time > 0.05) {
        const double gap = gaps_.empty() ? 1.0 / 120 : gaps_.back();
        path_.push({t - gap, last.origin});
    } else if (t - last.time > 0) {
        gaps_.push(t - last.time);
    }
    // Spot times must not run backwards, since origin searches them in order.
    path_.push({std::max(t, last.time), {frame_.x, frame_.y}});
    return frame_;
}

// The delay is a little longer than the largest recent gap, so origin usually has a spot on both
// sides of the time it reads. Gaps of 8 and 16 ms give 17 ms.
double PictureInPictureThrow::lag() const {
    if (gaps_.empty()) return 1.0 / 120 + 0.001;
    double largest = gaps_[0];
    for (std::size_t i = 1; i < gaps_.size(); ++i) largest = std::max(largest, gaps_[i]);
    return std::clamp(largest + 0.001, 1.0 / 240, 1.0 / 30);
}

// Reads the path at the delayed time and interpolates: between x 100 at 1.000 and x 120 at 1.010,
// time 1.005 gives 110. Times outside the path give its first or last spot.
Point PictureInPictureThrow::origin(double at) const {
    const double t = at - lag();
    if (t <= path_.front().time) return path_.front().origin;
    for (std::size_t i = 1; i < path_.size(); ++i) {
        const Spot& b = path_[i];
        if (t > b.time) continue;
        const Spot& a = path_[i - 1];
        const double span = b.time - a.time;
        const double f = span > 0 ? (t - a.time) / span : 1;
        return {a.origin.x + (b.origin.x - a.origin.x) * f, a.origin.y + (b.origin.y - a.origin.y) * f};
    }
    return path_.back().origin;
}

Point PictureInPictureThrow::velocity(double at) const {
    std::size_t first = samples_.size();
    for (std::size_t i = 0; i < samples_.size(); ++i)
        if (samples_[i].time >= at - sampleWindow) {
            first = i;
            break;
        }
    // No move within the window means the pointer rested before the release, so there is no throw.
    if (first == samples_.size()) return {0, 0};
    double dx = 0, dy = 0;
    for (std::size_t i = first; i < samples_.size(); ++i) {
        dx += samples_[i].dx;
        dy += samples_[i].dy;
    }
    // A sample's distance was covered since the sample before it, so the span starts there. At
    // 1.10, with samples at 1.00, 1.04 and 1.10 and 30 units in each of the last two, the speed is
    // 60 / 0.10 = 600.
    const double since = first > 0 ? samples_[first - 1].time : start_;
    const double span = std::max(at - since, 1.0 / 240);
    return {dx / span, dy / span};
}

Point PictureInPictureThrow::restingCentre(const Rect& r, Point v) { return {r.midX() + v.x * projection, r.midY() + v.y * projection}; }

// Judges where the throw would come to rest, not where it was released: with a centre at 400 and a
// middle at 720, a speed of 1000 projects to 899 and picks the right side. Ties go right and top.
PictureInPictureThrow::Corner PictureInPictureThrow::corner(const Rect& r, Point v, const Rect& visible) {
    const Point p = restingCentre(r, v);
    const bool right = p.x >= visible.midX();
    const bool bottom = p.y < visible.midY();
    return bottom ? (right ? Corner::bottomRight : Corner::bottomLeft) : (right ? Corner::topRight : Corner::topLeft);
}

bool PictureInPictureThrow::isFlick(double momentumAt, double liftedAt) {
    const double after = momentumAt - liftedAt;
    return after >= 0 && after <= momentumWait;
}

// Keeps the centre where it can. The order of min and max matters for a size that does not fit:
// the left margin wins in x and the top margin in y.
Rect PictureInPictureThrow::rest(const Rect& f, Size s, const Rect& v, double m) {
    const double x = std::round(std::max(std::min(v.maxX() - m - s.width, f.midX() - s.width / 2), v.minX() + m));
    const double y = std::round(std::min(std::max(f.midY() - s.height / 2, v.minY() + m), v.maxY() - m - s.height));
    return {x, y, s.width, s.height};
}

Rect PictureInPictureThrow::frame(Corner c, Size s, const Rect& v, double m) {
    const bool left = c == Corner::topLeft || c == Corner::bottomLeft;
    const bool top = c == Corner::topLeft || c == Corner::topRight;
    return {std::round(left ? v.minX() + m : v.maxX() - m - s.width), std::round(top ? v.maxY() - m - s.height : v.minY() + m), s.width,
            s.height};
}

bool PictureInPictureFlight::isSettled() const {
    return std::abs(position.x - target.x) <= 0.5 && std::abs(position.y - target.y) <= 0.5 && std::hypot(velocity.x, velocity.y) < 10;
}

Point PictureInPictureFlight::step(double elapsed) {
    if (!(elapsed > 0)) return position;
    // A long stall advances the spring by at most 0.1 s, so the window does not jump and the loop
    // has at most 24 steps.
    const double dt = std::min(elapsed, 0.1);
    // Steps are no longer than about 1/240 s, so a 60 Hz frame takes four. The small subtraction
    // stops rounding noise from adding a fifth, but can give zero for a tiny dt, hence the max
    // with 1 below.
    const int steps = static_cast<int>(std::ceil(dt * 240 - 1e-9));
    const double h = dt / std::max(steps, 1);
    for (int i = 0; i < std::max(steps, 1); ++i) {
        // Velocity is updated before position, and position uses the new value; this order keeps
        // the spring steadier than using the old velocity.
        velocity.x += (-stiffness * (position.x - target.x) - damping * velocity.x) * h;
        velocity.y += (-stiffness * (position.y - target.y) - damping * velocity.y) * h;
        position.x += velocity.x * h;
        position.y += velocity.y * h;
    }
    // Landing exactly on the target ends the motion, which would otherwise only creep closer.
    if (isSettled()) {
        position = target;
        velocity = {0, 0};
    }
    return position;
}

}  // namespace morvane
