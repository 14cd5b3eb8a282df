/*
 * Sizes and places the open screenshot within the window.
 */
#include "MorvaneCore/Chats/MacShotViewer.h"

#include <algorithm>
#include <cmath>

namespace morvane::MacShotViewer {

MobileAgentShots::Size fit(MobileAgentShots::Size pixels, MobileAgentShots::Size window) {
    return MobileAgentShots::viewerFit(pixels, window, top);
}

Rect openRect(MobileAgentShots::Size pixels, MobileAgentShots::Size window) {
    const auto size = fit(pixels, window);
    // A 920 by 460 picture in a 1000 by 800 window stands at x 40, y (800 - 180 - 460) / 2 + 100 =
    // 180.
    return {(window.width - size.width) / 2, (window.height - top - bottom - size.height) / 2 + top, size.width, size.height};
}

}  // namespace morvane::MacShotViewer
