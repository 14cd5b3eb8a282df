#include "MorvaneCore/Tablet/MobileTabStackFlight.h"

#include "MorvaneCore/Tablet/MobileTabCarousel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane::MobileTabStackFlight {

namespace {

constexpr double arcDepth = 32;

// The card bows along an arc while its x follows `travelX`, a share of the way.
Pose flight(double progress, const Pose& from, const Pose& to, double (*travelX)(double a, double c)) {
    const double a = progress > 0 ? progress : 0, c = std::min(a, 1.0);
    const Rect f = from.frame.standardized(), t = to.frame.standardized();
    const double w = f.width + a * (t.width - f.width), h = f.height + a * (t.height - f.height);
    const double cx = f.midX() + travelX(a, c) * (t.midX() - f.midX()) + std::sin(-std::numbers::pi * c) * arcDepth;
    const double cy = f.midY() + a * (t.midY() - f.midY());
    return {{cx - w / 2, cy - h / 2, w, h},
            from.angle + (to.angle - from.angle) * c,
            from.cornerRadius + (to.cornerRadius - from.cornerRadius) * c};
}

}  // namespace

Pose Pose::mixed(const Pose& other, double t) const {
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {{mix(frame.x, other.frame.x), mix(frame.y, other.frame.y), mix(frame.width, other.frame.width),
             mix(frame.height, other.frame.height)},
            mix(angle, other.angle),
            mix(cornerRadius, other.cornerRadius)};
}

Pose Pose::offset(double dx) const {
    Pose out = *this;
    out.frame.x += dx;
    return out;
}

Progress progress(const MobileMotion::Spring& spring, double after) {
    const auto s = spring.step(-1, 0, after > 0 ? after : 0);
    return {1 + s.offset, std::abs(s.offset) < 0.001 && std::abs(s.velocity) < 0.01};
}

Pose outOfButton(double progress, const Pose& from, const Pose& to) {
    // Slow out of the button, then faster.
    return flight(progress, from, to, [](double a, double) { return a * a; });
}

Pose intoButton(double progress, const Pose& from, const Pose& to) {
    // Fast at first and slow at the end, then on in a straight line.
    return flight(progress, from, to, [](double a, double c) { return (a - c) + (1 - (1 - c) * (1 - c)); });
}

Rect pictureFrame(Size image, Rect card, double rowShare) {
    // In the row the snapshot fills the card from its top-left corner; out of the button it starts centred.
    const Rect row = MobileTabCarousel::pictureFrame(image, card);
    const Rect c = card.standardized();
    const double s = rowShare > 0 ? std::min(rowShare, 1.0) : 0;
    const double cx = c.midX() - row.width / 2, cy = c.midY() - row.height / 2;
    return {cx + s * (row.x - cx), cy + s * (row.y - cy), row.width, row.height};
}

Rect headerFrame(Rect header, Rect rowCard, Size page) {
    rowCard = rowCard.standardized();
    const double k = page.width / std::max(rowCard.width, 1.0);
    return {(header.x - rowCard.x) * k, (header.y - rowCard.y) * k, header.width * k, header.height * k};
}

Close close(bool grownTabMoves) { return grownTabMoves ? Close::buttonRises : Close::cardsFlyIn; }

double buttonRise(double buttonCenterY, double buttonHeight, double screenHeight) {
    return std::max(screenHeight - buttonCenterY + buttonHeight / 2, 0.0);
}

Arrival arrival(const UUID& id, int index, const std::vector<UUID>& before) {
    if (index >= 0 && index < static_cast<int>(before.size()) && before[index] == id) return Arrival::stays();
    for (int j = 0; j < std::min<int>(2, before.size()); ++j)
        if (before[j] == id) return Arrival::moves(j);
    return index == 1 ? Arrival::fromLeft() : Arrival::appears();
}

}  // namespace morvane::MobileTabStackFlight
