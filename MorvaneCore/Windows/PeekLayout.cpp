/*
 * Computes where a peek's card, buttons, dismiss area and backdrop lie, and how they look at a
 * given time while the peek opens or closes. The functions keep no state, so the same rectangles
 * and time give the same result. The buttons and their column are placed from the card's top right
 * corner. The opening and closing moments turn time into curve progress, then blend two rectangles
 * with it.
 */
#include "MorvaneCore/Windows/PeekLayout.h"

#include <algorithm>
#include <cmath>

namespace morvane::PeekLayout {

double Curve::operator()(double progress) const {
    // Negated so that NaN gives 0 too. Holding both ends lets callers pass times before a delay or
    // after the end.
    if (!(progress > 0)) return 0;
    if (progress >= 1) return 1;
    auto bezier = [](double m, double p1, double p2) { return 3 * p1 * m * (1 - m) * (1 - m) + 3 * p2 * m * m * (1 - m) + m * m * m; };
    double low = 0, high = 1, m = 0.5;
    // Finds the m whose x equals progress, then reads y there. This needs x to rise with m, which
    // holds while x1 and x2 lie in 0...1.
    for (int i = 0; i < 40; ++i) {
        m = (low + high) / 2;
        if (bezier(m, x1, x2) < progress) low = m;
        else high = m;
    }
    return bezier(m, y1, y2);
}

Rect area(Size window, double contentMinX, std::optional<double> contentMaxX) {
    return {contentMinX, 0, std::max(contentMaxX.value_or(window.width) - contentMinX, 0.0), window.height};
}

Rect card(const Rect& a) {
    const double width = std::round(a.width * widthFraction);
    return {std::round(a.midX() - width / 2), a.minY() + verticalInset, width, std::max(a.height - 2 * verticalInset, 0.0)};
}

std::vector<Rect> buttons(const Rect& c) {
    std::vector<Rect> out;
    // Runs from the top button down, rounded to half points: a card top at 700 gives bottoms at
    // 660, 616.5 and 573.
    for (int i = 0; i < buttonCount; ++i)
        out.push_back({c.maxX() + buttonGap, std::round(2 * (c.maxY() - buttonTop - buttonPitch * i - buttonSize.height)) / 2, buttonSize.width,
                       buttonSize.height});
    return out;
}

Rect column(const Rect& c) {
    const auto b = buttons(c);
    const double top = b.front().maxY(), bottom = b.back().minY();
    return {b.front().minX(), bottom, buttonSize.width, top - bottom};
}

Rect dismissArea(const Rect& covering, double contentMinX, std::optional<double> contentMaxX) {
    const Rect inset{covering.minX() + dismissInset, covering.minY() + dismissInset, covering.width - 2 * dismissInset, covering.height - 2 * dismissInset};
    const double left = std::max(inset.minX(), covering.minX() + contentMinX);
    const double right = std::min(covering.minX() + contentMaxX.value_or(covering.width), inset.maxX());
    return {left, inset.y, std::max(right - left, 0.0), inset.height};
}

namespace {
double scaleOf(const Rect& frame, const Rect& card) { return card.width > 0 ? frame.width / card.width : 1; }
}  // namespace

// In the frame's own coordinates. Scales by width alone and pins the top, so an 800 by 676 card in
// a 400 by 300 frame gives y -38 and overflows below.
Rect content(const Rect& frame, const Rect& c) {
    const double s = scaleOf(frame, c);
    return {0, frame.height - s * c.height, s * c.width, s * c.height};
}

// Size and side gap scale with the frame, but the drop from the card's top does not.
Rect column(const Rect& col, const Rect& c, const Rect& frame) {
    const double s = scaleOf(frame, c);
    return {frame.maxX() + s * (col.minX() - c.maxX()), frame.maxY() - (c.maxY() - col.maxY()) - s * col.height, s * col.width, s * col.height};
}

Backdrop backdrop(bool veiled, bool edgeToEdge) { return {veiled ? pageAlpha : 1, veiled && !edgeToEdge ? pageScale : 1}; }

Transform backdropTransform(double scale, Point around, Point anchor) {
    return {scale, 0, 0, scale, (1 - scale) * (around.x - anchor.x), (1 - scale) * (around.y - anchor.y)};
}

Rect frame(const Rect& from, const Rect& to, double p, double q) {
    const double cx = from.midX() + p * (to.midX() - from.midX()), cy = from.midY() + p * (to.midY() - from.midY());
    const double w = from.width + p * (to.width - from.width), h = from.height + q * (to.height - from.height);
    return {cx - w / 2, cy - h / 2, w, h};
}

Moment opening(const Rect& from, const Rect& to, double t) {
    // Height starts 0.012 s after width and position, and ends last, at 0.238 s.
    const double p = Curve::easeOutCubic()((t - openScaleDelay) / openScaleDuration);
    const double q = Curve::easeOutCubic()((t - openHeightDelay) / openHeightDuration);
    return {frame(from, to, p, q), 1 - Curve::easeOut()(t / openFadeDuration), Curve::easeOut()((t - openButtonsDelay) / openButtonsDuration), std::nullopt};
}

Moment closing(const Rect& from, const Rect& to, double t, double duration) {
    // A duration of zero jumps straight to the end instead of dividing by it.
    const double r = duration > 0 ? Curve::close()(t / duration) : (t >= 0 ? 1 : 0);
    return {frame(from, to, r, r), Curve::easeOut()((t - closeFadeDelay) / closeFadeDuration), 1 - Curve::easeOut()(t / closeButtonsDuration), std::nullopt};
}

}  // namespace morvane::PeekLayout
