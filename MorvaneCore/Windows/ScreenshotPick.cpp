/*
 * Walks the list in its given front-to-back order and returns a copy of the first window that
 * passes the tests.
 */
#include "MorvaneCore/Windows/ScreenshotPick.h"

namespace morvane::ScreenshotPick {

std::optional<Window> window(Point at, const std::vector<Window>& in, bool readsSharing) {
    for (const auto& w : in) {
        if (w.layer != 0 || !w.frame.contains(at)) continue;
        if (readsSharing && !(w.alpha > 0 && w.shared)) continue;
        return w;
    }
    return std::nullopt;
}

}  // namespace morvane::ScreenshotPick
