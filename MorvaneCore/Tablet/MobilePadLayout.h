#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The tablet window's three layouts, from the keyboard and the window's width.
enum class MobilePadLayout { keyboard, touch, compact };
template <> struct RawNames<MobilePadLayout> {
    static constexpr std::array<std::string_view, 3> names{"keyboard", "touch", "compact"};
};

namespace MobilePadLayouts {

inline constexpr double compactWidth = 600;
inline constexpr double barHeight = 50;
inline constexpr double barMargin = 12;
inline constexpr double pageBottomInset = barHeight + 2 * barMargin;

enum class AgentPresentation { panel, sheet, fullWindow };

// A width of 0 (not yet measured) never reads as compact.
MobilePadLayout current(bool hardwareKeyboard, double windowWidth, std::optional<MobilePadLayout> override = std::nullopt);
bool bottomBars(MobilePadLayout);
bool sidebarIsDrawer(MobilePadLayout);
double rowHeight(MobilePadLayout);
double buttonHeight(MobilePadLayout);
bool showsShortcutHints(MobilePadLayout);
// Keyboard-shortcut hints are dropped where there is no keyboard.
std::string hint(MobilePadLayout, std::string_view text);
AgentPresentation agent(MobilePadLayout, bool portrait);
double addressWidth(double window);

}  // namespace MobilePadLayouts

}  // namespace morvane
