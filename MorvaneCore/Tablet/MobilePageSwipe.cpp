#include "MorvaneCore/Tablet/MobilePageSwipe.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobilePageSwipe {

Magnet::Magnet(double deadZone, double share, double letGoAt, MobileMotion::Spring catchUp, double gap,
               bool turnsWithFinger)
    : deadZone_(deadZone), share_(share), letGoAt_(letGoAt), catchUp_(catchUp), gap_(gap),
      turnsWithFinger_(turnsWithFinger) {}

double Magnet::letGoFinger() const { return deadZone_ + letGoAt_ / std::max(share_, 0.01); }

double Magnet::held(double finger) const { return share_ * std::max(finger - deadZone_, 0.0); }

Magnet::Step Magnet::step(double distance, double dt) {
    const double d = std::isfinite(distance) && distance > 0 ? distance : 0;
    const double f = letGoFinger(), half = f * turnShare;

    enum class Mode { letsGo, holdsAgain, staysHeld, staysLetGo } mode;
    if (!turn_) {
        if (holds()) mode = d >= f - 0.001 ? Mode::letsGo : Mode::staysHeld;
        else mode = d < f * holdAgainShare ? Mode::holdsAgain : Mode::staysLetGo;
    } else {
        // The turn follows the furthest point while let go and the nearest while held.
        const double t = *turn_ = letGo_ ? std::max(d, *turn_) : std::min(d, *turn_);
        if (holds()) mode = d >= t + half - 0.001 ? Mode::letsGo : Mode::staysHeld;
        else mode = d < t - half ? Mode::holdsAgain : Mode::staysLetGo;
    }

    if (mode == Mode::letsGo || mode == Mode::holdsAgain) {
        letGo_ = mode == Mode::letsGo;
        springing_ = true;
        if (turnsWithFinger_) turn_ = d;
    }
    const double target = letGo_ ? gap_ : d - held(d);

    if (springing_) {
        // Only the response shapes the catch-up: it is always critically damped.
        const auto next = MobileMotion::Spring{catchUp_.response, 1}.step(lag_ - target, lagSpeed_, dt);
        lag_ = target + next.offset;
        lagSpeed_ = next.velocity;
        if (std::abs(lag_ - target) < 0.25 && std::abs(lagSpeed_) < 5) springing_ = false;
    }
    if (!springing_) {
        lag_ = target;
        lagSpeed_ = 0;
    }
    return {std::max(d - lag_, 0.0), mode == Mode::letsGo};
}

std::optional<Reveal> reveal(MobileSwipe::Navigation navigation) {
    switch (navigation) {
    case MobileSwipe::Navigation::none: return std::nullopt;
    case MobileSwipe::Navigation::back: return Reveal::back;
    case MobileSwipe::Navigation::forward: return Reveal::forward;
    case MobileSwipe::Navigation::archiveTab: return Reveal::closingTab;
    case MobileSwipe::Navigation::reopenTab: return Reveal::reopeningTab;
    }
    return std::nullopt;
}

bool arrivesOnTop(Reveal r) { return r == Reveal::forward || r == Reveal::reopeningTab || r == Reveal::newerTab; }

bool showsCards(Reveal r) { return r != Reveal::back && r != Reveal::forward; }

bool comesOutOfTabButton(Reveal r) { return r == Reveal::closingTab || r == Reveal::olderTab; }

bool leavesIntoTabButton(Reveal r, bool pageIsRowsLast) {
    return r == Reveal::newerTab || (r == Reveal::reopeningTab && pageIsRowsLast);
}

bool alongBar(Reveal r) { return r == Reveal::olderTab || r == Reveal::newerTab; }

bool ticks(Reveal r) { return !alongBar(r); }

std::optional<Reveal> leads(std::optional<Reveal> next, std::optional<Reveal> underWay) {
    return underWay && showsCards(*underWay) ? underWay : next;
}

Magnet magnet(Reveal r) {
    switch (r) {
    case Reveal::back:
    case Reveal::forward: return {0, 0.28, 21, {0.16, 1}, 0, false};
    case Reveal::closingTab:
    case Reveal::reopeningTab: return {16, 0.124, tabLetGoAt, {0.26, 1}, 30, true};
    case Reveal::olderTab:
    case Reveal::newerTab: break;
    }
    return {16, 0.124, barLetGoAt, {0.26, 1}, 30, true};
}

bool commits(bool letGo, double velocity, double distance) {
    if (letGo) return velocity > -500;
    return velocity > 500 && distance > 30;
}

double liftVelocity(double velocity, double stillFor) { return stillFor >= stillBeforeLifting ? 0 : velocity; }

double initialVelocity(double velocity, double from, double to) {
    const double travel = to - from;
    if (!(std::abs(travel) > 1)) return 0;
    const double relative = velocity / travel;
    return std::isnan(relative) ? 0 : std::clamp(relative, 0.0, 40.0);
}

double topEdge(double translation, double width, Reveal r) {
    const double edge = arrivesOnTop(r) ? width + (translation < 0 ? translation : 0) : (translation > 0 ? translation : 0);
    return std::clamp(edge, 0.0, std::max(width, 0.0));
}

double underOffset(double edge, double width) { return -(width - edge) / 3; }

bool liftsPicture(bool settled, double sinceNavigated, std::optional<double> sinceDrawn) {
    if (!settled) return false;
    return sinceNavigated >= longestHold || (sinceDrawn && *sinceDrawn >= drawnSettle);
}

double pictureFade(MobileTabCarousel::Growth growth) {
    switch (growth) {
    case MobileTabCarousel::Growth::picture: return 0;
    case MobileTabCarousel::Growth::live: return MobileTabCarousel::liveCover * pictureFadeSlower;
    case MobileTabCarousel::Growth::liveUnderPicture: return MobileTabCarousel::loadingFade * pictureFadeSlower;
    }
    return 0;
}

}  // namespace morvane::MobilePageSwipe
