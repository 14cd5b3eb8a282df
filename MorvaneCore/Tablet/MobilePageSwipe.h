#pragma once
#include <array>
#include <optional>
#include <utility>

#include "MorvaneCore/Tablet/MobileMotion.h"
#include "MorvaneCore/Tablet/MobileSwipe.h"
#include "MorvaneCore/Tablet/MobileTabCarousel.h"

namespace morvane {

// The rules a sideways page swipe follows while it runs: what it reveals, how the page resists the
// finger before it lets go, whether it commits, and where the pages and their shadow sit.
// Distances in points, times in seconds.
namespace MobilePageSwipe {

enum class Reveal { back, forward, closingTab, reopeningTab, olderTab, newerTab };

// Holds the page back while the finger starts a swipe, then lets it spring after the finger.
class Magnet {
public:
    struct Step {
        double page = 0;  // page travel
        bool letGoNow = false;
        bool operator==(const Step&) const = default;
    };

    Magnet(double deadZone, double share, double letGoAt, MobileMotion::Spring catchUp, double gap, bool turnsWithFinger);

    double deadZone() const { return deadZone_; }
    double share() const { return share_; }
    double letGoAt() const { return letGoAt_; }
    const MobileMotion::Spring& catchUp() const { return catchUp_; }
    double gap() const { return gap_; }
    bool turnsWithFinger() const { return turnsWithFinger_; }
    bool letGo() const { return letGo_; }
    bool holds() const { return !letGo_; }
    double lag() const { return lag_; }
    // The finger distance at which the magnet lets go.
    double letGoFinger() const;
    // Page travel while held for a finger distance.
    double held(double finger) const;

    // Once per frame with the finger's distance along the swipe; a negative or non-finite distance
    // counts as 0, and the page travel is never negative.
    Step step(double distance, double dt);

    bool operator==(const Magnet&) const = default;

private:
    double deadZone_, share_, letGoAt_;
    MobileMotion::Spring catchUp_;
    double gap_;
    bool turnsWithFinger_;
    bool letGo_ = false;
    std::optional<double> turn_;
    double lag_ = 0;
    double lagSpeed_ = 0;
    bool springing_ = false;
};

inline constexpr double dragsFeet = 0.25;
inline constexpr double holdAgainShare = 0.6;
inline constexpr double turnShare = 0.5;
inline constexpr double tabLetGoAt = 10.4;
inline constexpr double barLetGoAt = 5.46;
inline constexpr double stillBeforeLifting = 0.1;
inline constexpr double parallax = 1.0 / 3;
// (distance from the moving edge, opacity)
inline constexpr std::array<std::pair<double, double>, 6> shadow{
    {{0, 0.25}, {4, 0.15}, {8, 0.09}, {12, 0.05}, {16, 0.02}, {20, 0}}};
inline constexpr double shadowWidth = 20;
inline constexpr MobileMotion::Spring settle{0.21, 1.0};
inline constexpr double longestHold = 1.5;
inline constexpr double drawnSettle = 0.1;
inline constexpr double pictureFadeSlower = 1.5;

std::optional<Reveal> reveal(MobileSwipe::Navigation);
bool arrivesOnTop(Reveal);
bool showsCards(Reveal);
bool comesOutOfTabButton(Reveal);
bool leavesIntoTabButton(Reveal, bool pageIsRowsLast);
bool alongBar(Reveal);
bool ticks(Reveal);
// A tab reveal already under way keeps the lead; a history reveal gives way to the new one.
std::optional<Reveal> leads(std::optional<Reveal> next, std::optional<Reveal> underWay);
Magnet magnet(Reveal);

// Velocities are points per second, positive continuing the swipe.
bool commits(bool letGo, double velocity, double distance);
double liftVelocity(double velocity, double stillFor);
// Relative to the travel, within [0, 40] per second.
double initialVelocity(double velocity, double from, double to);
double topEdge(double translation, double width, Reveal);
double underOffset(double edge, double width);
bool liftsPicture(bool settled, double sinceNavigated, std::optional<double> sinceDrawn);
double pictureFade(MobileTabCarousel::Growth);

}  // namespace MobilePageSwipe

// Fixed switches of the page's pinch zoom.
namespace MobilePageZoom {
inline constexpr bool ignoresPageScaleLimits = true;
inline constexpr bool laysPageOutAgain = true;
}  // namespace MobilePageZoom

}  // namespace morvane
