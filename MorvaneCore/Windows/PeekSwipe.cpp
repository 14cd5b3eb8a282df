/*
 * Follows a sideways swipe on a peek card and turns its travel into card and column positions. A
 * gesture runs through begin, move and end; move decides once whether it belongs to the card, and
 * end reports close or settle. The static functions need no gesture, only a progress or a time.
 */
#include "MorvaneCore/Windows/PeekSwipe.h"

#include <algorithm>
#include <cmath>

namespace morvane {

double PeekSwipe::progress() const { return std::clamp(travelX_ / fullTravel, -1.0, 1.0); }

void PeekSwipe::begin() {
    state_ = State::undecided;
    travelX_ = travelY_ = 0;
}

bool PeekSwipe::move(double dx, double dy, bool inverted) {
    if (state_ == State::idle || state_ == State::ignored) return false;
    // A dropped step leaves the travel as it was, so a tracked card keeps following.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return state_ == State::tracking;
    const double sign = inverted ? 1 : -1;
    travelX_ += dx * sign;
    travelY_ += dy * sign;
    if (state_ == State::tracking) return true;
    if (!(std::max(std::fabs(travelX_), std::fabs(travelY_)) > decideTravel)) return false;
    // Must go right and be clearly sideways: travel 7, 5 tracks since 6 < 7, while 7, 6 is ignored
    // until the next begin.
    if (travelX_ > 0 && std::fabs(travelY_) * 1.2 < std::fabs(travelX_)) {
        state_ = State::tracking;
        return true;
    }
    state_ = State::ignored;
    return false;
}

std::optional<PeekSwipe::Outcome> PeekSwipe::end(bool cancelled) {
    const bool tracked = state_ == State::tracking;
    // The travel is kept, so progress can still be read until begin clears it.
    state_ = State::idle;
    if (!tracked) return std::nullopt;
    return cancelled || !(travelX_ >= closeTravel) ? Outcome::settle : Outcome::close;
}

double PeekSwipe::scale(double progress) {
    if (progress <= -1) return grownScale;
    if (progress > 1) return shrunkScale;
    return 1 - (1 - shrunkScale) * progress;
}

Rect PeekSwipe::card(const Rect& card, double progress) {
    const Rect c = card.standardized();
    const double s = scale(progress);
    const double k = s < 1 ? shrinkShift : growShift;
    const double width = s * c.width, height = s * c.height;
    // Shrinking moves the centre right, growing moves it left: a 1000 wide card at scale 0.964
    // shifts by 32.76.
    const double midX = c.midX() - c.width * (s - 1) * k;
    return {midX - width / 2, c.midY() - height / 2, width, height};
}

Rect PeekSwipe::column(const Rect& column, const Rect& cardRect, double progress) {
    const Rect c = card(cardRect, progress);
    const double d = c.width - cardRect.standardized().width;
    Rect out = column;
    // The column keeps its size and moves left as the card narrows.
    out.x += d * (d < 0 ? columnShrinkShift : columnGrowShift);
    out.y += c.maxY() - cardRect.maxY();
    return out;
}

PeekLayout::Moment PeekSwipe::moment(const Rect& cardRect, const Rect& columnRect, double progress) {
    return {card(cardRect, progress), 0, 1, column(columnRect, cardRect, progress)};
}

double PeekSwipe::settling(double from, double t) { return from * (1 - settleCurve(t / settleDuration)); }

}  // namespace morvane
