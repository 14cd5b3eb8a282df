#include "MorvaneCore/Tablet/MobilePageSwipeCards.h"

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Tablet/MobileTabStackFlight.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobilePageSwipe {

Cards Cards::page() { return {cardSpring, cardSpring}; }

Cards Cards::tab(Reveal reveal) { return {comesOutOfTabButton(reveal) ? tabCardOut : cardSpring, cardSpring}; }

double Cards::step(bool out, double dt) {
    const double target = out ? 1 : 0;
    const auto next = (out ? outSpring_ : inSpring_).step(progress_ - target, speed_, dt);
    if (std::abs(next.offset) < 0.001 && std::abs(next.velocity) < 0.01) {
        progress_ = target;
        speed_ = 0;
    } else {
        progress_ = target + next.offset;
        speed_ = next.velocity;
    }
    return progress_;
}

double cardScale(double width) { return width > 0 ? std::max(width - 2 * cardInset, 0.0) / width : 1; }

Rect cardFrame(double width, double band, double barTop) {
    return {cardInset, band, width * cardScale(width), std::max(barTop - cardInset - band, 0.0)};
}

LeavingPage leavingPage(double progress, double translation, double width, double height, double band, double barTop,
                        double displayCorner) {
    const double p = unitClamped(progress), s = cardScale(width);
    const Rect card = cardFrame(width, band, barTop);
    LeavingPage out;
    out.scale = width > 0 ? 1 + p * (s - 1) : 1;
    out.band = band * (1 - p);
    // A card too narrow to draw has no scale to undo.
    const double cardHeight = s > 0 ? card.height / s : card.height;
    const double h = out.band + ((height - band) + p * (cardHeight - (height - band)));
    out.size = {width, h};
    out.center = {translation + width / 2, height + p * (card.maxY() - height) - out.scale * h / 2};
    out.cornerRadius = displayCorner + (cardCornerRadius - displayCorner) * p;
    return out;
}

Card arrivingCard(double progress, Rect button, double tilt, double buttonCorner, double leavingCenterX, double width,
                  double band, double barTop) {
    // The card flies as the tab stack's cards do, toward one card and one gap left of the leaving page.
    const Rect card = cardFrame(width, band, barTop);
    const double dockX = leavingCenterX - (card.width + cardGap);
    const Rect dock{dockX - card.width / 2, card.y, card.width, card.height};
    const auto pose = MobileTabStackFlight::outOfButton(progress, {button, tilt, buttonCorner}, {dock, 0, cardCornerRadius});
    Card out;
    out.center = {pose.frame.midX(), pose.frame.midY()};
    out.size = {pose.frame.width, pose.frame.height};
    out.angle = pose.angle;
    out.cornerRadius = pose.cornerRadius;
    out.strip = 1 - unitClamped(progress);
    return out;
}

Card cardBeside(const LeavingPage& leaving, double band) {
    const double w = leaving.size.width * leaving.scale;
    const double h = std::max(leaving.center.y + leaving.size.height * leaving.scale / 2 - band, 0.0);
    Card out;
    out.center = {leaving.center.x + w + cardGap, band + h / 2};
    out.size = {w, h};
    out.cornerRadius = leaving.cornerRadius;
    return out;
}

bool tabCardOverBar(double barCollapse) { return barCollapse < 0.5; }

double tabCardAlpha(double progress, bool overBar) {
    if (overBar) return 1;
    return progress > 0 ? std::min(progress / tabCardFadeIn, 1.0) : 0;
}

double leavingCardGoneX(double width, Reveal reveal) {
    const double half = width * cardScale(width) / 2;
    return arrivesOnTop(reveal) ? -half : width + half;
}

CardsReturn cardsReturn(double after) {
    const double r = cardSpring.remaining(after);
    return {1 - r, r < 0.003};
}

}  // namespace morvane::MobilePageSwipe
