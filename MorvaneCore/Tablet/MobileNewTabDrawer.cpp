#include "MorvaneCore/Tablet/MobileNewTabDrawer.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

double MobileNewTabDrawer::releaseVelocity(double fingerVelocity, double releasedAt, double target) {
    const double left = target - releasedAt;
    if (!(std::abs(left) >= 1)) return 0;
    return clampedOrLow(fingerVelocity / left, 0, maxReleaseVelocity);
}

double MobileNewTabDrawer::haze(bool darkMode, bool incognito, bool overTabRow) {
    if (incognito) return 0;
    const double h = darkMode ? 0.35 : 0.49;
    return overTabRow ? h / 2 : h;
}

double MobileNewTabDrawer::backdropGradient(double drawerProgress, bool pageBehind) {
    return pageBehind ? clampedOrLow(drawerProgress, 0, 1) : 0;
}

double MobileNewTabDrawer::controlsOpacity(double reach) { return clampedOrLow(1 - reach / controlsFadeDistance, 0, 1); }

double MobileNewTabDrawer::materialOpacity(bool floats, bool letGo, double openness) {
    return floats && letGo ? clampedOrLow(openness, 0, 1) : 1;
}

double MobileNewTabDrawer::cornerRadius(double openness) { return clampedOrLow(openness, 0, 1) * MobileSearchSheet::cornerRadius; }

double MobileNewTabDrawer::fieldOpenness(bool isSearching, std::optional<double> pulled) const {
    if (isSearching) return 1;
    switch (fieldHold) {
    case FieldHold::none: return pulled.value_or(0);
    case FieldHold::closed: return 0;
    case FieldHold::open: return 1;
    }
    return 0;
}

double MobileNewTabDrawer::listOpenness(double fieldOpenness, double drawerProgress) const {
    return growsFromBar ? drawerProgress : fieldOpenness;
}

MobileSearchSheet::FieldStyle MobileNewTabDrawer::fieldStyle(bool pageIsLight) const {
    return MobileSearchSheet::fieldStyle(growsFromBar, pageIsLight);
}

}  // namespace morvane
