/*
 * Decides what a press near the top of a page or on an inactive window does, from positions and
 * times the caller passes in. The functions keep no state, and the two namespaces each have their
 * own activationSlack.
 */
#include "MorvaneCore/PageWindow/PagePointerRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace morvane {

// A bar 38 high leaves a band of 22 in the page; from 60 up the band is 0 and no press holds.
double PageTopDrag::band(double barHeight) { return std::max(reach - barHeight, 0.0); }

bool PageTopDrag::holds(bool enabled, double barHeight, double depthIntoPage, int clickCount, bool modifiers, double distanceFromRight) {
    return enabled && clickCount == 1 && !modifiers && depthIntoPage >= 0 && depthIntoPage < band(barHeight) &&
           distanceFromRight > trailingInset;
}

bool PageTopDrag::zooms(bool enabled, bool fillsWindow, double barHeight, double depthIntoPage, int clickCount, bool modifiers,
                        double distanceFromRight) {
    return enabled && fillsWindow && barHeight <= 0 && clickCount == 2 && !modifiers && depthIntoPage >= 0 && depthIntoPage < zoomReach &&
           depthIntoPage < band(barHeight) && distanceFromRight > trailingInset;
}

bool PageTopDrag::cursorIsCurrent(bool appActive, double becameActiveAt, double pressedAt) {
    return appActive && becameActiveAt < pressedAt - activationSlack;
}

bool PageFirstClick::broughtForward(bool isActive, double clickedAt, std::optional<double> activatedAt) {
    if (!isActive) return true;
    // The slack covers the click that caused the activation: activated at 10.00, a click at 10.04
    // still counts as bringing the window forward.
    return activatedAt && clickedAt <= *activatedAt + activationSlack;
}

bool PageFirstClick::reachesPage(bool isActive, std::optional<double> clickedAt, std::optional<double> activatedAt, bool engineAnswer) {
    if (!isActive) return false;
    if (clickedAt && activatedAt && *clickedAt <= *activatedAt + activationSlack) return false;
    return engineAnswer;
}

}  // namespace morvane
