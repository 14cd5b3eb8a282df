#include "MorvaneCore/Sidebar/PointerGates.h"

#include <cmath>

namespace morvane {

bool HoverGate::isHover(Point p) {
    if (!restingAt_) return true;
    if (*restingAt_ == p) return false;
    restingAt_.reset();
    return true;
}

bool DismissingClick::isClosingClick(double lastMouseDown) {
    if (!closedAt_) return false;
    const bool closing = std::fabs(lastMouseDown - *closedAt_) < window;
    closedAt_.reset();
    return closing;
}

}  // namespace morvane
