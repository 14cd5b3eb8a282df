#pragma once
#include "MorvaneCore/Chats/MobileAgentShots.h"

namespace morvane::MacShotViewer {

// The full-window screenshot viewer's bands, in points.
inline constexpr double windowButtonsBottom = 40;
inline constexpr double barTop = 48;
inline constexpr double barHeight = 44;
inline constexpr double barSide = 20;
inline constexpr double top = 100;
inline constexpr double bottom = 80;
inline constexpr double sides = 80;
inline constexpr double backdropOpacity = 0.82;

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The picture's size: the largest with the shot's proportions inside the window less 80 wide
// and 180 high (up as well as down, rounded); the whole area for a shot without a size.
MobileAgentShots::Size fit(MobileAgentShots::Size pixels, MobileAgentShots::Size window);
// Where the open picture stands: centred across, and centred in the band between the bar and
// the pager.
Rect openRect(MobileAgentShots::Size pixels, MobileAgentShots::Size window);

}  // namespace morvane::MacShotViewer
