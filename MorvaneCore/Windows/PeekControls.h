#pragma once
#include <array>
#include <numbers>
#include <optional>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The three buttons beside a peek card.
enum class PeekControl { close, expand, addToSplit };
template <> struct RawNames<PeekControl> { static constexpr std::array<std::string_view, 3> names{"close", "expand", "addToSplit"}; };

namespace PeekControls {
// The button a shortcut action presses visibly, compared exactly.
std::optional<PeekControl> pressed(std::string_view action);
}

struct PeekControlLook {
    // A spring of unit mass.
    struct Spring {
        double response = 0, dampingFraction = 0;
        double stiffness() const { return (2 * std::numbers::pi / response) * (2 * std::numbers::pi / response); }
        double damping() const { return dampingFraction * 4 * std::numbers::pi / response; }
        bool operator==(const Spring&) const = default;
    };

    double lift = 0, scale = 1, shadowOpacity = 0.2, shadowRadius = 4;

    static constexpr double shadowDrop = 1, keyPressHold = 0.15;
    static constexpr Spring hoverSpring{0.15, 0.95}, pressSpring{0.28, 0.63};

    static PeekControlLook of(bool hovered, bool pressed);
    bool operator==(const PeekControlLook&) const = default;
};

// Shortcut actions the browser window behind a peek handles instead of the peek's window.
namespace PeekBrowserWindowActions {
inline constexpr std::array<std::string_view, 4> recentTabSwitcher{"recentTab", "recentTabBackward", "recentTabAllSpaces",
                                                                  "recentTabAllSpacesBackward"};
bool goesToBrowserWindow(std::string_view action, bool isPeek);
}  // namespace PeekBrowserWindowActions

}  // namespace morvane
