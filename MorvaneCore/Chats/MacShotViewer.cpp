#include "MorvaneCore/Chats/MacShotViewer.h"

#include <algorithm>
#include <cmath>

namespace morvane::MacShotViewer {

MobileAgentShots::Size fit(MobileAgentShots::Size pixels, MobileAgentShots::Size window) {
    const double w = std::max(0.0, window.width - sides), h = std::max(0.0, window.height - top - bottom);
    if (!(pixels.width > 0) || !(pixels.height > 0)) return {w, h};
    const double s = std::min(h / pixels.height, w / pixels.width);
    return {std::round(pixels.width * s), std::round(pixels.height * s)};
}

Rect openRect(MobileAgentShots::Size pixels, MobileAgentShots::Size window) {
    const auto size = fit(pixels, window);
    return {(window.width - size.width) / 2, (window.height - top - bottom - size.height) / 2 + top, size.width, size.height};
}

}  // namespace morvane::MacShotViewer
