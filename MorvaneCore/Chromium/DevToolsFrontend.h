#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorvaneCore/Style/MacPopover.h"

namespace morvane {

// A DevTools command as an action for the engine and a script for the DevTools front end, the
// script held back until the front end is up.
struct DevToolsFrontendCalls {
    struct Step {
        std::optional<std::string> script;
        bool takesKeys = false;
        bool operator==(const Step&) const = default;
    };
    struct Answer {
        std::optional<std::string> engineAction;
        Step now;
        bool operator==(const Answer&) const = default;
    };

    static bool isPanel(std::string_view name) { return name == "console" || name == "network" || name == "elements"; }
    static const std::string armPicker;

    std::optional<std::string> waiting;

    Answer command(const std::optional<std::string>& command, bool shows, bool frontendUp);
    // The held script, once.
    Step frontendShowsPanel(bool first);
    bool operator==(const DevToolsFrontendCalls&) const = default;
};

// Where the inspected page goes inside the DevTools front end's placeholder.
struct DevToolsPlaceholder {
    MacPopover::Rect bounds;       // the front end's coordinates, origin top left
    MacPopover::Size frontendSize;

    // `area` has its origin at the bottom left.
    MacPopover::Rect pageRect(const MacPopover::Rect& area) const;
    // The page, then DevTools at its right.
    static std::pair<MacPopover::Rect, MacPopover::Rect> besidePage(const MacPopover::Rect& area);
    bool operator==(const DevToolsPlaceholder&) const = default;
};

namespace AreaCorners {
enum : int { bottomLeft = 1, bottomRight = 2, topLeft = 4, topRight = 8, bottom = 3 };
// The corners two rectangles (bottom-left origin) have in common, edges within half a point.
int shared(const MacPopover::Rect& a, const MacPopover::Rect& b);
}  // namespace AreaCorners

namespace DeveloperBarPanel {
inline constexpr double inputHeight = 40;
inline constexpr double rowsTop = 6;
inline constexpr double rowHeight = 46;
inline constexpr double rowGap = 4;
inline constexpr double bottomPadding = 11.5;
inline constexpr double bottomRadius = 10;
double height(int rows);
inline bool opens(bool editingURL, bool barIsDeveloper, bool barShown) { return editingURL && barIsDeveloper && barShown; }
}  // namespace DeveloperBarPanel

}  // namespace morvane
