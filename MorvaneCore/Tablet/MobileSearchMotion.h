#pragma once
#include <optional>

namespace morvane {

// A closed range of the search field's openness (0 closed, 1 open).
struct OpennessSpan {
    double lower = 0, upper = 0;
    bool operator==(const OpennessSpan&) const = default;
};

// How the search field opens out of the bar: durations, the spans over which its parts fade in,
// and the positions and opacities of its parts at a given openness.
namespace MobileSearchMotion {

inline constexpr double leadDuration = 0.25;
inline constexpr double settleDuration = 0.35;
inline constexpr double keyboardHideDuration = 0.25;
inline constexpr OpennessSpan surfaceSpan{0, 0.25};
inline constexpr OpennessSpan accessorySpan{0.5, 1};
inline constexpr OpennessSpan drawerAccessorySpan{0, 1};
inline constexpr double incognitoBlink = 0.24;
inline constexpr double incognitoBlinkStagger = 0.05;
inline constexpr double incognitoLabelSlide = 0.35;
inline constexpr double incognitoLabelFadeStart = 0.6;
inline constexpr double micReturnDelay = 0.1;
inline constexpr double accessoryLeave = 0.12;
inline constexpr double accessoryLeaveScale = 0.6;
inline constexpr double accessoryEnterScale = 0.4;
inline constexpr double accessoryFade = 0.15;
inline constexpr double incognitoCloseFade = 0.2;

// An openness outside 0...1 is clamped and one that is not a number counts as closed.
double plusCenter(double closedWidth, double openness);
double textInset(double closedWidth, double openness);
OpennessSpan accessorySpanFor(bool growsFromBar);
double fieldEdgeOpacity(double openness);
double opacity(double openness, OpennessSpan over);
// The share of an animation of the openness from `from` to `to` during which it crosses `over`;
// empty when the animation does not move or is given a value that is not a finite number.
OpennessSpan fadeWindow(double from, double to, OpennessSpan over);

}  // namespace MobileSearchMotion

// How a sheet leaves the screen, and when the cover over the page behind it is lifted.
namespace MobileSheetLeave {

inline constexpr double leaveRise = 160;
inline constexpr double leaveDuration = 0.25;
inline constexpr double coverLongestHold = 1.5;
inline constexpr double drawnSettle = 0.1;

bool liftsCover(double elapsed, std::optional<double> sinceDrawn);

}  // namespace MobileSheetLeave

}  // namespace morvane
