#pragma once
#include <string>
#include <vector>

namespace morvane {

// When the page card fills the window, and its corner radius.
namespace CardFill {
inline bool fillsWindow(bool edgeToEdge, bool fullScreen, bool sidebarShown) { return edgeToEdge || (fullScreen && !sidebarShown); }
inline double cornerRadius(bool edgeToEdge, bool roundedCorners, bool fullScreen, bool sidebarShown, double radius) {
    if (edgeToEdge) return roundedCorners ? radius : 0;
    return fullScreen && !sidebarShown ? 0 : radius;
}
}  // namespace CardFill

// The white veil that sets a card off from the space's coloured ground.
namespace CardVeil {
inline constexpr double addedOnDark = 0.08, maxOnDark = 0.35;
double white(bool noTab, bool dark);
// The empty card's veil in dark appearance grows with the ground's lightness.
double noTabCard(bool light, double groundLightness);
// The mean of (r + g + b) / 3 over the texts that are colours; 0.5 when none is.
double lightness(const std::vector<std::string>& colors);
}  // namespace CardVeil

}  // namespace morvane
