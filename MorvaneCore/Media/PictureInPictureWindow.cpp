/*
 * Settles the wait before another attach attempt, whether a press brings the window's browser
 * forward, and which accessibility subrole a window reports.
 */
#include "MorvaneCore/Media/PictureInPictureWindow.h"

#include <algorithm>

namespace morvane {

PictureInPictureAttach PictureInPictureAttach::afterFailure(int n) {
    if (n > attempts - 1) return {std::nullopt};
    // Eight failures end the attempts. The wait grows by 0.1 per failure, so 1 gives 0.1 and 7
    // gives 0.7; a count below 1 still waits 0.1.
    return {std::max(n, 1) * 0.1};
}

PictureInPictureFront::Step PictureInPictureFront::pressed(bool browserActive) {
    if (browserActive) return Step::none;
    inFrontForWindow = true;
    return Step::comeForward;
}

namespace PictureInPictureWindow {

bool isChromiums(std::string_view className, bool floating, bool hasParent) {
    return className.starts_with("NativeWidgetMac") && floating && !hasParent;
}

std::optional<std::string> subrole(const std::optional<std::string>& system, std::string_view className, bool floating, bool hasParent) {
    if (isChromiums(className, floating, hasParent)) return std::string(subroleName);
    return system;
}

}  // namespace PictureInPictureWindow

}  // namespace morvane
