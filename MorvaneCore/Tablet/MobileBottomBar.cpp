#include "MorvaneCore/Tablet/MobileBottomBar.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane::MobileBottomBar {

namespace {
Rect centred(double x, double y, Size size) { return {x - size.width / 2, y - size.height / 2, size.width, size.height}; }
constexpr Size sideButton{sideButtonDiameter, sideButtonDiameter};
}  // namespace

Material material(bool drawerShowing, bool pageIsLight, bool incognito, bool darkMode) {
    if (drawerShowing) return darkMode && !incognito ? Material::darkDrawer : Material::drawer;
    return pageIsLight && !incognito ? Material::lightPage : Material::page;
}

bool pageIsLight(const std::optional<std::string>& statusBarFill, bool darkMode) {
    if (!statusBarFill) return !darkMode;
    const auto components = HexColor::components(*statusBarFill);
    if (!components) return true;
    return HexColor::luminance(*components) >= 0.5;
}

bool lightChrome(bool darkMode, bool pageIsLight, bool incognito, bool floats, bool overDrawer) {
    if (incognito || floats) return false;
    return overDrawer ? !darkMode : pageIsLight;
}

Frames frames(Size size, double safeBottom, double band) {
    const double h = safeBottom + height;
    const Rect bar{0, size.height - h, size.width, h};
    // An undefined or unbounded band spans the screen.
    const double b = band < size.width ? band : size.width;
    const double m = (size.width - b) / 2, centerY = bar.minY() + controlsCenterY;
    return {bar, centred(m + sideButtonCenterInset, centerY, sideButton),
            {(size.width - pillSize.width) / 2, centerY - pillSize.height / 2, pillSize.width, pillSize.height},
            centred(m + b - sideButtonCenterInset, centerY, sideButton)};
}

double top(Size size, double safeBottom, double progress, double scale) {
    const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    const double t = size.height - (safeBottom + height) + p * height;
    return scale > 0 ? std::round(t * scale) / scale : t;
}

double covered(Size size, double safeBottom, double progress, double scale) {
    return std::max(size.height - top(size, safeBottom, progress, scale), 0.0);
}

Rect previousTabZone(Size size, double safeBottom) {
    const Frames f = frames(size, safeBottom, size.width);
    return {0, f.bar.y, (f.tabs.maxX() + f.pill.minX()) / 2, f.bar.height};
}

Rect searchPullZone(Size size, double safeBottom) {
    const Rect left = previousTabZone(size, safeBottom);
    return {left.maxX(), left.y, size.width - left.maxX(), left.height};
}

Rect revealStrip(Size size, double safeBottom) { return {0, size.height - safeBottom, size.width, safeBottom}; }

}  // namespace morvane::MobileBottomBar
