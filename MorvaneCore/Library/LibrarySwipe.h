#pragma once
#include <optional>
#include <utility>
#include <vector>

namespace morvane {

// The swipe that reveals the library out of the sidebar, and the clock of its settling.
namespace LibrarySwipe {

inline constexpr double response = 0.205;
inline constexpr double omega = 30.649684425266276;
inline constexpr double flickSpeed = 0.8;
inline constexpr double contentFadeStart = 0.05, contentFadeEnd = 0.575;

enum class Pages { spacesAndLibrary, libraryOnly, none };
enum class ButtonSidebar { docked, hidden, none };
struct ButtonMotion {
    enum class Kind { slide, slideFromHidden, show, close };
    Kind kind = Kind::show;
    double to = 0;  // the reveal a slide ends at
    bool operator==(const ButtonMotion&) const = default;
};
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

std::optional<double> reveal(double from, double travel, double width, std::optional<double> toward);
double travelPastSpace(double from, double travel, double width);
double sidebarWidth(double reveal, double base, double library);
double libraryX(double reveal, double base, double library);
double railStretch(double reveal, double base, double library);
double contentScale(double reveal);
double contentAlpha(double reveal);
Point contentAnchor(double library, double height);
Point contentPoint(Point point, double reveal, Point anchor);
int detentPage(double reveal);
Pages pages(bool incognito, bool blank, bool swipeOff);
bool startsFromHiddenSidebar(bool floatingShown, bool onFirstSpace);
double floatingRetreat(double reveal, double library);
double pageEdgeFromHidden(double reveal, double library, double inset);

ButtonMotion buttonMotion(bool opening, ButtonSidebar sidebar, bool swiping);
double target(double reveal, double velocity);
// Samples are (seconds, horizontal points) in time order; the result is reveals per second.
double velocity(const std::vector<std::pair<double, double>>& samples, double width);
double settle(double from, double velocity, double to, double at);
double settleVelocity(double from, double velocity, double to, double at);
bool isSettled(double from, double velocity, double to, double at, double width);

}  // namespace LibrarySwipe

// A clock for one animation whose zero is fixed at its first frame, at most a frame late.
struct SettleClock {
    double started = 0;
    std::optional<double> origin;

    explicit SettleClock(double startedAt) : started(startedAt) {}
    double elapsed(double atFrame, double interval);
    double elapsed(double now) const;
    bool operator==(const SettleClock&) const = default;
};

}  // namespace morvane
