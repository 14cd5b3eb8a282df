#pragma once
#include <optional>
#include <span>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/ContentBlocking/MobileSiteOptions.h"

namespace morvane {

// What the tablet and phone edition's touch gestures on and around the page mean. Positive
// horizontal amounts point right; the bar and sheet amounts are positive in the direction their
// names give. Velocities are points per second, with y growing downward.
namespace MobileSwipe {

enum class Navigation { none, back, forward, archiveTab, reopenTab };
enum class BarDrag { neighbour, tabRow, previousTab, searchSheet };

// How far the content under the finger can still scroll toward each end.
struct ScrollRoom {
    double left = 0;
    double right = 0;
    static ScrollRoom of(double offsetX, double contentWidth, double width, double insetLeft, double insetRight);
    bool operator==(const ScrollRoom&) const = default;
};

inline constexpr double commitFraction = 0.35;
inline constexpr double flickVelocity = 500;
inline constexpr double flickDistance = 30;
inline constexpr double searchPullSpan = 260;
inline constexpr double pullToRefreshDistance = 128;
inline constexpr double edgeZone = 24;

bool mayStart(double x, double width, MobileSwipeToNavigate mode);
bool pageSwipeStarts(double x, double width, MobileSwipeToNavigate mode, int touches, Point velocity,
                     std::span<const ScrollRoom> scrollers);
// 1 for a counting swipe to the right, −1 to the left, 0 when it does not count.
int direction(double translation, double velocity, double width);
Navigation navigation(double translation, double velocity, double width, bool canGoBack, bool canGoForward,
                      bool hasOtherTab, bool canReopenTab);

BarDrag barDrag(Point velocity, bool startsInPreviousTabZone, bool hasPreviousTab, bool startsInSearchPullZone);
double searchPullProgress(double dragUp);
bool searchPullOpens(double dragUp, double velocityUp);
bool switchesToPreviousTab(double dragUp, double velocityUp);
double previousTabProgress(double dragUp, double to);

bool sheetDragStarts(Point velocity, bool onList, double listOffset);
double sheetDragDownPull(double startPull, double dragDown);
bool sheetDragDownCloses(double dragDown, double velocityDown);
bool sheetUnderKeyboard(double sheetTop, std::optional<double> keyboardTop);

bool refreshes(double pullAtRelease);
bool pullHandsOff(double pull);

}  // namespace MobileSwipe

}  // namespace morvane
