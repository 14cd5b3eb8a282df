/*
 * Builds, moves, finds and reorders board items, and computes the zoom and the scrollable extent.
 * The item list runs from back to front, which hit testing and the two reordering methods rely on.
 * New items and copies get a random id, since lookups go by id.
 */
#include <algorithm>
#include <cmath>

#include <unicode/utf8.h>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"

namespace morvane {

namespace {

// Holds edges instead of a size, so a union is four comparisons; start it from a real rectangle or
// point, as its fields have no defaults.
struct Bounds {
    double left, top, right, bottom;
    void add(const Easel::Rect& r) {
        left = std::min(left, r.x), top = std::min(top, r.y);
        right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
    }
    static Bounds of(const Easel::Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
    Easel::Rect rect() const { return {left, top, right - left, bottom - top}; }
};

}  // namespace

// Accepts corners in either order: (10, 10) and (4, 30) give x 4, y 10, width 6, height 20.
Easel::Rect Easel::Rect::from(Point a, Point b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)}; }

std::optional<Easel::Item> Easel::Item::drawn(Tool tool, Point from, Point to) {
    Kind kind;
    switch (tool) {
    case Tool::ellipse: kind = Ellipse{}; break;
    case Tool::rectangle: kind = Rectangle{}; break;
    // The frame loses the direction of the drag, so an arrow keeps its two ends as well.
    case Tool::arrow: kind = Arrow{from, to}; break;
    default: return std::nullopt;
    }
    return Item(UUID::random(), std::move(kind), Rect::from(from, to));
}

// Arrows and freehand lines hold their own points, which must shift along with the frame or the
// two would drift apart.
Easel::Item Easel::Item::moved(Point by) const {
    Item out = *this;
    out.frame = frame.offset(by);
    auto shift = [&](Point& p) { p.x += by.x, p.y += by.y; };
    if (auto* arrow = std::get_if<Arrow>(&out.kind)) shift(arrow->from), shift(arrow->to);
    if (auto* line = std::get_if<Freehand>(&out.kind)) std::ranges::for_each(line->points, shift);
    return out;
}

std::optional<Easel::Item> Easel::freehand(std::vector<Point> points) {
    if (points.empty()) return std::nullopt;
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) b.add({p.x, p.y, 0, 0});
    // Taken before the points are moved into the item; a single point gives a frame of zero size.
    const Rect frame = b.rect();
    return Item(UUID::random(), Freehand{std::move(points)}, frame);
}

// Searches from the end so the frontmost item wins; the test uses the frame, not the drawn
// outline.
const Easel::Item* Easel::item(Point at) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->frame.contains(at)) return &*it;
    return nullptr;
}

double Easel::magnification(double level) { return std::clamp(std::pow(1.2, level), minZoom, maxZoom); }

// Inverse of magnification within the zoom limits; the small floor keeps the logarithm finite for
// zero or negative input.
double Easel::zoomLevel(double magnification) { return std::log(std::max(magnification, 0.0001)) / std::log(1.2); }

Easel::Rect Easel::extent(const Rect& home, const std::vector<Rect>& frames, const Rect& visible, const std::optional<Rect>& keeping) {
    Bounds b = Bounds::of(home);
    b.add(visible);
    for (const Rect& r : frames) {
        // An infinite frame would make the whole extent infinite, so such a frame is left out, as
        // is one beyond the canvas reach.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) continue;
        if (std::abs(r.x) + r.width > canvasReach || std::abs(r.y) + r.height > canvasReach) continue;
        b.add(r);
    }
    // One visible size of room is added on each side: home and visible both 800 by 600 at the
    // origin, with no frames, give -800, -600, 2400, 1800.
    b.left -= visible.width, b.right += visible.width;
    b.top -= visible.height, b.bottom += visible.height;
    // Added after the margin, so this rectangle is covered but gains no room around it.
    if (keeping) b.add(*keeping);
    const double x = std::floor(b.left), y = std::floor(b.top);
    return {x, y, std::ceil(b.right) - x, std::ceil(b.bottom) - y};
}

void Easel::bringToFront(const UUID& id) {
    auto it = std::ranges::find(items, id, &Item::id);
    // The others keep their order: moving b in a, b, c gives a, c, b. An unknown id changes
    // nothing.
    if (it != items.end()) std::rotate(it, it + 1, items.end());
}

void Easel::sendToBack(const UUID& id) {
    auto it = std::ranges::find(items, id, &Item::id);
    if (it != items.end()) std::rotate(items.begin(), it, it + 1);
}

const Easel::Item* Easel::thumbnailItem() const {
    if (!thumbnail) return nullptr;
    for (const Item& i : items)
        if (i.id == *thumbnail && canBeThumbnail(i.kind)) return &i;
    return nullptr;
}

Easel::Item Easel::copy(const Item& item, double offset) {
    Item out = item.moved({offset, offset});
    out.id = UUID::random();
    return out;
}

std::optional<Easel::Item> Easel::shape(Tool tool, Point from, Point to) {
    // Horizontal plus vertical travel: 3 and 3 still count as a click, which places an ellipse or
    // rectangle of standard size centred on the start.
    const double d = std::abs(from.x - to.x) + std::abs(from.y - to.y);
    if (d > 6) return Item::drawn(tool, from, to);
    if (tool != Tool::ellipse && tool != Tool::rectangle) return std::nullopt;
    const double half = placedShapeSide / 2;
    return Item::drawn(tool, {from.x - half, from.y - half}, {from.x + half, from.y + half});
}

std::vector<std::string> Easel::files(const Item& item) {
    if (auto* image = std::get_if<Image>(&item.kind)) return {image->file};
    if (auto* capture = std::get_if<Capture>(&item.kind)) return {capture->image};
    std::vector<std::string> out;
    if (auto* link = std::get_if<Link>(&item.kind)) {
        if (link->image) out.push_back(*link->image);
        if (link->icon) out.push_back(*link->icon);
    }
    return out;
}

std::optional<std::string> Easel::webAddress(std::string_view text) { return FolderShareLink::webAddress(text); }

bool Easel::isPlainFileName(std::string_view text) {
    if (text.empty() || text.front() == '.') return false;
    // The explicit length of 4 keeps the null character in the set; without it the literal would
    // end there.
    if (text.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
    return ::morvane::Text::graphemeCount(text) <= 128;
}

}  // namespace morvane
