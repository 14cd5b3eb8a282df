#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The phone's bottom bar: a round tabs button, a pill and a round menu button above the bottom
// safe area, sliding down by a collapse progress.
namespace MobileBottomBar {

inline constexpr double height = 42;
inline constexpr double controlsCenterY = 31.5;
inline constexpr Size pillSize{76, 39};
inline constexpr double sideButtonDiameter = 35;
inline constexpr double sideButtonCenterInset = 41;
inline constexpr double materialFade = 0.2;

enum class Material { page, lightPage, drawer, darkDrawer };

struct Frames {
    Rect bar, tabs, pill, menu;
    bool operator==(const Frames&) const = default;
};

Material material(bool drawerShowing, bool pageIsLight, bool incognito, bool darkMode);
// A fill that is no six-digit hex colour counts as light.
bool pageIsLight(const std::optional<std::string>& statusBarFill, bool darkMode);
bool lightChrome(bool darkMode, bool pageIsLight, bool incognito, bool floats, bool overDrawer);

// The controls spread over a band centred on the screen, never wider than it.
Frames frames(Size size, double safeBottom, double band);
// The bar's top edge; with a pixel scale above 0 it lands on the nearest whole pixel.
double top(Size size, double safeBottom, double progress, double scale);
double covered(Size size, double safeBottom, double progress, double scale);
Rect previousTabZone(Size size, double safeBottom);
Rect searchPullZone(Size size, double safeBottom);
Rect revealStrip(Size size, double safeBottom);

}  // namespace MobileBottomBar

}  // namespace morvane
