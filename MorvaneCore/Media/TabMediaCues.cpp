#include "MorvaneCore/Media/TabMediaCues.h"

#include <algorithm>
#include <cmath>

namespace morvane {

AudibleHold::Step AudibleHold::setPlaying(bool p) {
    const bool was = playing;
    playing = p;
    if (!p) return audible ? Step::holdThenQuiet : Step::nothing;
    if (was && audible) return Step::nothing;
    audible = true;
    return Step::announce;
}

bool AudibleHold::quietEnded() {
    if (playing || !audible) return false;
    audible = false;
    return true;
}

double AudibleHold::quietLeft(double elapsed) {
    const double left = quiet - elapsed;
    if (std::isnan(left) || left < 0) return 0;
    return std::min(left, quiet);
}

namespace AutoPictureInPictureMoment {
bool opensOnLeaving(const std::optional<UUID>& from, const std::optional<UUID>& to, bool alsoOnSpaceSwitch) {
    if (!from || !to || *from == *to) return true;
    return alsoOnSpaceSwitch;
}
}  // namespace AutoPictureInPictureMoment

namespace RecordingDot {
Leading leading(double iconX, bool recording) {
    if (recording) return {iconX, iconX + shift};
    return {std::nullopt, iconX};
}
}  // namespace RecordingDot

namespace TabSharing {
PaneRing paneRing(long long panes, bool focused, bool shared, bool fullscreen) {
    if (fullscreen) return PaneRing::none;
    if (shared) return PaneRing::shared;
    return focused && panes > 1 ? PaneRing::focus : PaneRing::none;
}
bool showsShareInstead(bool hovered, bool editing, bool canShareInstead, bool shared) { return hovered && !editing && canShareInstead && !shared; }
}  // namespace TabSharing

}  // namespace morvane
