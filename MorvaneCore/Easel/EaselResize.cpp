/*
 * Decides where an item can be grabbed and what a drag on that grip does to its frame. The kind
 * checks say which grips an item has, corner() turns a pointer position into one of them, and
 * resized() or resizedText() turns the grip and a new pointer position into a frame or a
 * horizontal span. They return their result and leave the item alone, so the caller has to apply
 * it. The y axis grows downward: bottom is y plus height.
 */
#include <algorithm>
#include <cmath>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Easel/EaselChrome.h"

namespace morvane {

namespace {

// Text, image, capture, ellipse and rectangle take handles; arrows, lines and link cards do not.
bool takesHandles(const Easel::Kind& kind) {
    return std::holds_alternative<Easel::Text>(kind) || std::holds_alternative<Easel::Image>(kind) || std::holds_alternative<Easel::Capture>(kind) ||
           std::holds_alternative<Easel::Ellipse>(kind) || std::holds_alternative<Easel::Rectangle>(kind);
}

}  // namespace

std::vector<Easel::Corner> Easel::handles(const Kind& kind) {
    if (!takesHandles(kind)) return {};
    return {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight};
}

bool Easel::resizes(const Kind& kind) { return takesHandles(kind); }

// Images and captures are left out, so corner() finds only the four corners on them.
bool Easel::resizesFromEdges(const Kind& kind) {
    return std::holds_alternative<Text>(kind) || std::holds_alternative<Ellipse>(kind) || std::holds_alternative<Rectangle>(kind);
}

bool Easel::keepsRatio(const Kind& kind) { return std::holds_alternative<Image>(kind) || std::holds_alternative<Capture>(kind); }

std::optional<Easel::Corner> Easel::corner(const Rect& f, Point p, const Kind* kind) {
    const double left = f.x, top = f.y, right = f.x + f.width, bottom = f.y + f.height;
    // Corners go before edges because near a corner both tests would match. When a frame is so
    // small that the grab squares overlap, the first match in this list wins, so topLeft beats the
    // rest.
    const std::pair<Corner, Point> corners[] = {{Corner::topLeft, {left, top}}, {Corner::topRight, {right, top}}, {Corner::bottomLeft, {left, bottom}}, {Corner::bottomRight, {right, bottom}}};
    for (const auto& [c, at] : corners)
        if (std::abs(p.x - at.x) <= cornerGrab && std::abs(p.y - at.y) <= cornerGrab) return c;
    // Without a kind only the corners can be hit.
    if (!kind || !resizesFromEdges(*kind)) return std::nullopt;
    const bool across = left - cornerGrab <= p.x && p.x <= right + cornerGrab;
    const bool down = top - cornerGrab <= p.y && p.y <= bottom + cornerGrab;
    if (std::abs(p.x - right) <= cornerGrab && down) return Corner::right;
    if (std::abs(p.x - left) <= cornerGrab && down) return Corner::left;
    if (std::abs(p.y - bottom) <= cornerGrab && across) return Corner::bottom;
    if (std::abs(p.y - top) <= cornerGrab && across) return Corner::top;
    return std::nullopt;
}

Easel::Rect Easel::resized(const Rect& f, Corner corner, Point p, bool keepRatio) {
    const double right = f.x + f.width, bottom = f.y + f.height;
    Rect out = f;
    if (!isCorner(corner)) {
        const bool vertical = corner == Corner::top || corner == Corner::bottom;
        // The opposite edge stays put. The size is clamped first and the origin derived from it,
        // so a drag past the far edge stops at minimumSide instead of flipping the frame.
        if (corner == Corner::top) out.height = std::max(bottom - p.y, minimumSide), out.y = bottom - out.height;
        if (corner == Corner::bottom) out.height = std::max(p.y - f.y, minimumSide);
        if (corner == Corner::left) out.width = std::max(right - p.x, minimumSide), out.x = right - out.width;
        if (corner == Corner::right) out.width = std::max(p.x - f.x, minimumSide);
        if (keepRatio && vertical && f.height > 0) {
            out.width = std::max(f.width * out.height / f.height, minimumSide);
            out.x -= (out.width - f.width) / 2;
        }
        // The other side follows the ratio and grows evenly about its middle: 200 by 100 dragged
        // right to a width of 300 gets height 150, and y moves up by 25.
        if (keepRatio && !vertical && f.width > 0) {
            out.height = std::max(f.height * out.width / f.width, minimumSide);
            out.y -= (out.height - f.height) / 2;
        }
        return out;
    }
    const bool growsLeft = corner == Corner::topLeft || corner == Corner::bottomLeft;
    const bool growsUp = corner == Corner::topLeft || corner == Corner::topRight;
    const double fixedX = growsLeft ? right : f.x, fixedY = growsUp ? bottom : f.y;
    double w = std::max(growsLeft ? fixedX - p.x : p.x - fixedX, minimumSide);
    double h = std::max(growsUp ? fixedY - p.y : p.y - fixedY, minimumSide);
    if (keepRatio && f.width > 0 && f.height > 0) {
        const double r = f.width / f.height;
        // The larger demand wins, so the frame reaches the pointer on both axes: from 200 by 100,
        // a drag asking for 260 by 160 has r 2 and ends at 320 by 160.
        w = std::max(w, r * h);
        h = w / r;
        if (h < minimumSide) h = minimumSide, w = minimumSide * r;
    }
    return {growsLeft ? fixedX - w : fixedX, growsUp ? fixedY - h : fixedY, w, h};
}

std::optional<Easel::Span> Easel::resizedText(const Rect& f, Corner corner, Point p) {
    switch (corner) {
    case Corner::topRight:
    case Corner::right:
    case Corner::bottomRight: return Span{f.x, std::max(p.x - f.x, minimumTextWidth)};
    case Corner::topLeft:
    case Corner::left:
    case Corner::bottomLeft: {
        const double right = f.x + f.width, width = std::max(right - p.x, minimumTextWidth);
        return Span{right - width, width};
    }
    // The top and bottom grips set no width, so they give no span.
    default: return std::nullopt;
    }
}

double Easel::textBoxWidth(const Item& text, double longestLine) {
    // An unset fixedWidth counts like false: the width then follows the longest line.
    if (text.fixedWidth == true) return text.frame.width;
    return EaselText::width(longestLine);
}

}  // namespace morvane
