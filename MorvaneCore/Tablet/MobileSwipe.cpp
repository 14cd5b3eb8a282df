#include "MorvaneCore/Tablet/MobileSwipe.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobileSwipe {

namespace {

bool atEdge(double x, double width) { return x < edgeZone || x > width - edgeZone; }

bool counts(double translation, double velocity, double width) {
    if (std::abs(translation) > commitFraction * width) return true;
    return std::abs(translation) > flickDistance && std::abs(velocity) > flickVelocity && translation * velocity > 0;
}

// A pull that opens once it has gone far enough, or a short one thrown upward; a quick move back
// down always cancels it.
bool upwardPullCompletes(double dragUp, double velocityUp) {
    if (velocityUp <= -200) return false;
    return dragUp > 90 || (dragUp > 20 && velocityUp > 500);
}

}  // namespace

ScrollRoom ScrollRoom::of(double offsetX, double contentWidth, double width, double insetLeft, double insetRight) {
    return {std::max(0.0, offsetX + insetLeft), std::max(0.0, contentWidth + insetRight - width - offsetX)};
}

bool mayStart(double x, double width, MobileSwipeToNavigate mode) {
    return mode == MobileSwipeToNavigate::fromAnywhere || atEdge(x, width);
}

bool pageSwipeStarts(double x, double width, MobileSwipeToNavigate mode, int touches, Point velocity,
                     std::span<const ScrollRoom> scrollers) {
    if (touches != 1 || !(std::abs(velocity.y) * 1.5 < std::abs(velocity.x))) return false;
    if (atEdge(x, width)) return true;
    if (mode == MobileSwipeToNavigate::fromEdges) return false;
    const bool right = velocity.x > 0;
    return std::none_of(scrollers.begin(), scrollers.end(),
                        [&](const ScrollRoom& room) { return right ? room.left > 0.5 : room.right > 0.5; });
}

int direction(double translation, double velocity, double width) {
    if (!counts(translation, velocity, width)) return 0;
    return translation > 0 ? 1 : -1;
}

Navigation navigation(double translation, double velocity, double width, bool canGoBack, bool canGoForward,
                      bool hasOtherTab, bool canReopenTab) {
    if (!counts(translation, velocity, width)) return Navigation::none;
    if (translation > 0) return canGoBack ? Navigation::back : hasOtherTab ? Navigation::archiveTab : Navigation::none;
    return canGoForward ? Navigation::forward : canReopenTab ? Navigation::reopenTab : Navigation::none;
}

BarDrag barDrag(Point velocity, bool startsInPreviousTabZone, bool hasPreviousTab, bool startsInSearchPullZone) {
    const double vx = std::abs(velocity.x), vy = velocity.y;
    // A drag that fails the previous-tab test also fails the steeper search test, so the zones
    // may be tried one after the other.
    if (startsInPreviousTabZone && hasPreviousTab && vy < 0 && vx <= 1.5 * -vy) return BarDrag::previousTab;
    if (startsInSearchPullZone && vx < -vy) return BarDrag::searchSheet;
    return vx < std::abs(vy) ? BarDrag::tabRow : BarDrag::neighbour;
}

double searchPullProgress(double dragUp) { return std::clamp(dragUp / searchPullSpan, 0.0, 1.0); }

bool searchPullOpens(double dragUp, double velocityUp) { return upwardPullCompletes(dragUp, velocityUp); }

bool switchesToPreviousTab(double dragUp, double velocityUp) { return upwardPullCompletes(dragUp, velocityUp); }

double previousTabProgress(double dragUp, double to) { return std::clamp(to > 1 ? dragUp / to : dragUp, 0.0, 1.0); }

bool sheetDragStarts(Point velocity, bool onList, double listOffset) {
    return velocity.y > std::abs(velocity.x) && (!onList || listOffset <= 0.5);
}

double sheetDragDownPull(double startPull, double dragDown) { return std::max(0.0, startPull - dragDown); }

bool sheetDragDownCloses(double dragDown, double velocityDown) { return velocityDown > 700 || dragDown > 70; }

bool sheetUnderKeyboard(double sheetTop, std::optional<double> keyboardTop) {
    return keyboardTop && sheetTop >= *keyboardTop - 1;
}

bool refreshes(double pullAtRelease) { return pullAtRelease >= pullToRefreshDistance; }

bool pullHandsOff(double pull) { return pull <= 0; }

}  // namespace morvane::MobileSwipe
