#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Small rules for the desktop edition's own windows: the three title-bar buttons, the title
// bar's double click, full-screen state through its transitions, the shadow, and how other
// makers' window managers treat a window from the accessibility role it reports.

namespace TrafficLightLayout {
inline constexpr double leading = 13;
// The system's positions moved together so the first lands on `leading`.
std::vector<double> originsX(const std::vector<double>& system, double leading = TrafficLightLayout::leading);
double systemPitch(int macOSMajor);
bool isCurrentLook(double pitch, int macOSMajor);
}  // namespace TrafficLightLayout

struct TitleBarDoubleClick {
    enum class Action { zoom, minimize, nothing };
    Action action = Action::zoom;

    // The system's preference, compared exactly ("None", "Minimize"; anything else zooms).
    static TitleBarDoubleClick from(const std::optional<std::string>& setting);
    static bool runs(int clickCount, bool dragged) { return clickCount == 2 && !dragged; }
    bool operator==(const TitleBarDoubleClick&) const = default;
};

struct WindowFullscreenLayout {
    enum class Event { willEnter, didEnter, didFailToEnter, willExit, didExit, didFailToExit, becameKey };
    bool fullscreen = false;

    void window(Event event, bool styleMaskFullscreen);
    bool operator==(const WindowFullscreenLayout&) const = default;
};

namespace WindowShadow {
inline bool casts(bool seeThrough, bool powerSaving) { return !(seeThrough && powerSaving); }
}

namespace WindowManagers {
inline constexpr std::string_view unseenSubrole = "AXUnknown";

struct Window {
    std::optional<std::string> role;
    std::optional<std::string> subrole;
    bool canMove = false;
    bool canResize = false;
    bool operator==(const Window&) const = default;
};

bool handles(const Window& window);
bool workspaceHolds(const std::optional<std::string>& subrole);
bool yabaiSetsOpacity(const std::optional<std::string>& role, const std::optional<std::string>& subrole);
inline bool keepsOutOfSight(double alpha, bool ignoresMouse, bool docked) { return alpha == 0 && ignoresMouse && !docked; }
}  // namespace WindowManagers

}  // namespace morvane
