#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace morvane {

// Moving between spaces with sideways scrolls, mouse back/forward buttons and swipes, and the
// lock that keeps one scroll gesture on one axis. Phases mirror the system's scroll phases.
class ScrollGestureAxis {
public:
    enum class Phase { none, mayBegin, began, stationary, changed, ended, cancelled };
    enum class Route { own, up };

    Route route(Phase phase, Phase momentum, double dx, double dy);

private:
    std::optional<Route> locked_;
};

class WheelSpaceSwitch {
public:
    static constexpr double distance = 1, pause = 0.05, cooldown = 0.25;

    struct Target {
        enum class Kind { space, openLibrary, closeLibrary };
        Kind kind = Kind::space;
        int index = 0;  // for space
        static Target space(int i) { return {Kind::space, i}; }
        bool operator==(const Target& o) const { return kind == o.kind && (kind != Kind::space || index == o.index); }
    };

    // −1, 0 or +1; without inversion a negative sideways scroll moves to the next space.
    int step(double dx, bool inverted, double at);
    static std::optional<double> pagingDelta(double dx, double dy, bool shift);
    static std::optional<double> sidebarLines(bool precise, bool phased, double scrollingDX, double scrollingDY, double lineDX, bool shift);
    // The library lies before the first space; `target` stops at the ends, `menuTarget` wraps.
    static std::optional<Target> target(int step, int index, int count, bool inLibrary, bool libraryAllowed);
    static std::optional<Target> menuTarget(int step, int index, int count, bool inLibrary, bool libraryAllowed);

    double cumulativeDistance() const { return cumulative_; }
    double lastEventTime() const { return lastEvent_; }
    double lastTriggerTime() const { return lastTrigger_; }

private:
    double cumulative_ = 0;
    double lastEvent_ = -std::numeric_limits<double>::infinity();
    double lastTrigger_ = -std::numeric_limits<double>::infinity();
};

namespace MouseButtonSpaceSwitch {
inline constexpr int back = 3, forward = 4;
inline constexpr std::uint16_t backKeyCode = 123, forwardKeyCode = 124;

struct Action {
    enum class Kind { switchSpace, history, swallow };
    Kind kind = Kind::swallow;
    int offset = 0;
    bool operator==(const Action& o) const { return kind == o.kind && (kind == Kind::swallow || offset == o.offset); }
};

std::optional<int> offset(int buttonNumber);
// Option alone among the four modifiers, with the left or right arrow.
std::optional<int> offset(std::string_view key, std::uint16_t keyCode, std::uint64_t modifiers);
std::optional<int> swipeOffset(double deltaX, double deltaY);
inline bool typedOnKeyboard(std::int32_t sourcePID) { return sourcePID == 0; }
std::optional<Action> action(int offset, bool pointerOverSidebar, bool editingText, bool isRepeat, bool typedOnKeyboard);
}  // namespace MouseButtonSpaceSwitch

}  // namespace morvane
