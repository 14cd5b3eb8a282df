#pragma once
#include <cstdint>
#include <optional>

namespace morvane {

// Presses at the top of a page that drag the window, and double clicks there that zoom it.
namespace PageTopDrag {
inline constexpr double reach = 60;
inline constexpr double trailingInset = 14;
inline constexpr double zoomReach = 10;
inline constexpr double activationSlack = 0.1;
double band(double barHeight);
bool holds(bool enabled, double barHeight, double depthIntoPage, int clickCount, bool modifiers, double distanceFromRight);
bool zooms(bool enabled, bool fillsWindow, double barHeight, double depthIntoPage, int clickCount, bool modifiers,
           double distanceFromRight);
bool cursorIsCurrent(bool appActive, double becameActiveAt, double pressedAt);
}  // namespace PageTopDrag

// What a click may do while the application was in the background; times in seconds.
namespace PageFirstClick {
inline constexpr double activationSlack = 0.05;
bool broughtForward(bool isActive, double clickedAt, std::optional<double> activatedAt);
inline bool sidebarRowTakesFirstMouse(bool switchFromBehind) { return switchFromBehind; }
inline bool sidebarRowTakesClick(bool broughtForward, bool switchFromBehind) { return !broughtForward || switchFromBehind; }
bool reachesPage(bool isActive, std::optional<double> clickedAt, std::optional<double> activatedAt, bool engineAnswer);
struct FloatingSidebarClick {
    bool bringsForward = false;
    bool rowTakesClick = false;
    bool operator==(const FloatingSidebarClick&) const = default;
};
inline FloatingSidebarClick floatingSidebarClick(bool isActive, bool switchFromBehind) { return {!isActive, isActive || switchFromBehind}; }
}  // namespace PageFirstClick

namespace PageFocusSelection {
enum class Outcome { none, selectPane, bringBack };
template <class Id, class Panes>
Outcome of(const Id& focused, const std::optional<Id>& shown, const Panes& panes, bool commandBarOpen, bool inPictureInPicture) {
    if (shown && focused == *shown) return Outcome::none;
    for (const auto& pane : panes)
        if (pane == focused) return commandBarOpen ? Outcome::none : Outcome::selectPane;
    return inPictureInPicture ? Outcome::bringBack : Outcome::none;
}
}  // namespace PageFocusSelection

}  // namespace morvane
