#include "MorvaneCore/Sidebar/SidebarDensity.h"

#include <algorithm>
#include <cmath>

namespace morvane {

double tabHeight(SidebarDensity density) { return density == SidebarDensity::compact ? 32 : 40; }

TabSize TabSize::make(double height, double text, bool narrow) {
    auto held = [](double value, double low, double high) {
        return std::isfinite(value) ? std::clamp(std::round(value), low, high) : high;
    };
    return {held(height, 28, 40), held(text, 11, 14), narrow};
}

}  // namespace morvane
