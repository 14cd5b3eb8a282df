#include "MorvaneCore/Tablet/MobileBarCollapse.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

MobileBarCollapse::MobileBarCollapse(double deadZone, double flickSpeed)
    : deadZone_(deadZone > 0 ? deadZone : 0), flickSpeed_(flickSpeed) {}

bool MobileBarCollapse::scrolls(double contentHeight, double pageHeight) { return contentHeight > pageHeight + minimumScrollable; }

std::pair<double, double> MobileBarCollapse::viewportInsets(double safeBottom) { return {safeBottom, safeBottom + travel}; }

void MobileBarCollapse::touchBegan() {
    direction_.reset();
    turn_ = 0;
    movedThisTouch_ = false;
}

bool MobileBarCollapse::dragged(double amount, bool collapses, bool scrolls) {
    if (!collapses || !scrolls) {
        lastTravelledClosed_ = false;
        touchBegan();
        if (progress_ == 0) return false;
        progress_ = 0;
        movedThisTouch_ = true;
        return true;
    }
    if (amount == 0 || std::isnan(amount)) return false;
    const bool down = amount > 0;
    double step = amount;
    if (!direction_ && down) {
        // Straight through; an upward start still inside the dead zone is dropped with it, so
        // that it cannot shorten the dead zone of a later reversal.
        direction_ = true;
        turn_ = 0;
    } else if (!direction_ || *direction_ != down) {
        turn_ += amount;
        if (std::abs(turn_) <= deadZone_) return false;
        direction_ = down;
        step = down ? turn_ - deadZone_ : turn_ + deadZone_;
        turn_ = 0;
    } else {
        turn_ = 0;
    }
    lastTravelledClosed_ = down;
    const double next = unitClamped(progress_ + step / travel);
    if (next == progress_) return false;
    progress_ = next;
    movedThisTouch_ = true;
    return true;
}

bool MobileBarCollapse::reveal() {
    lastTravelledClosed_ = false;
    touchBegan();
    const bool moved = progress_ != 0;
    progress_ = 0;
    return moved;
}

std::optional<bool> MobileBarCollapse::flicked(double velocity, bool collapses, bool scrolls) const {
    if (!collapses || !scrolls || !(std::abs(velocity) >= flickSpeed_)) return std::nullopt;
    if (progress_ == end(velocity > 0)) return std::nullopt;
    return velocity > 0;
}

std::optional<bool> MobileBarCollapse::ended(double velocity, bool collapses, bool scrolls, bool following) const {
    if (auto flick = flicked(velocity, collapses, scrolls)) return flick;
    if (movedThisTouch_ && progress_ != end(lastTravelledClosed_)) return lastTravelledClosed_;
    if (following) return lastTravelledClosed_;
    return std::nullopt;
}

std::optional<bool> MobileBarCollapse::released() const {
    if (progress_ == end(lastTravelledClosed_)) return std::nullopt;
    return lastTravelledClosed_;
}

void MobileBarCollapse::setProgress(double progress) { progress_ = unitClamped(progress); }

void MobileBarCollapse::settle(bool atClosed) {
    progress_ = end(atClosed);
    lastTravelledClosed_ = atClosed;
}

bool MobileBarCollapse::pageChanged(bool collapses) const { return !collapses && progress_ > 0; }
bool MobileBarCollapse::contentChanged(bool scrolls) const { return !scrolls && progress_ > 0; }

bool MobileBarCollapse::pageRunsUnder(bool collapses, bool scrolls, bool loaded) const {
    return progress_ > 0 || (collapses && (!loaded || scrolls));
}

}  // namespace morvane
