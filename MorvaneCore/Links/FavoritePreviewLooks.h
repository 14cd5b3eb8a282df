#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Easel/CaptureMenuLayout.h"

namespace morvane {

// Sizes of the sidebar's hover preview cards, in points.
namespace FavoritePreviewMetrics {
inline constexpr double width = 238, maxHeight = 270, mailRowHeight = 84, pageRowHeight = 36, inset = 11, hoverInset = 3,
                        buttonSize = 32, buttonInset = 9.5, buttonGap = 8, calendarHeight = 255, hourHeight = 42, eventsLeft = 42,
                        eventsRight = 5;
}

// Their opening and closing, in seconds and factors of the full size.
namespace FavoritePreviewMotion {
inline constexpr double showDelay = 0.25, openScale = 0.8, openDuration = 0.075, closeDelay = 0.15, closeScale = 0.95,
                        closeDuration = 0.07;
}

// Their colours for the light or the dark appearance.
struct FavoritePreviewTones {
    using Ink = CaptureMenuTones::Ink;
    Ink fill, edge, line, text, secondary, hover, now, muted, event, eventHover, eventTime, gear, gearHover, gearRing, plus, plusHover,
        plusRing, glyph;
    double buttonShadow;

    explicit FavoritePreviewTones(bool dark);
    bool operator==(const FavoritePreviewTones&) const = default;
};

}  // namespace morvane
