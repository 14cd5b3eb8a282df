#pragma once
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The phone's little window: a card over the current page holding one page of its own. Points,
// y growing downward.
namespace MobileLittleWindow {

enum class Source { otherApp, newLittleWindow, launchArgument };
enum class Destination { littleWindow, tab };

inline constexpr Size maxSize{720, 840};
inline constexpr double cornerRadius = 18;
inline constexpr double barHeight = 44;
inline constexpr double scrimOpacity = 0.28;
inline constexpr double maxWidthFraction = 0.9;
inline constexpr double minMargin = 24;

// An address given at start opens as a tab; pages from other apps and asked-for ones float.
inline Destination destination(Source source) { return source == Source::launchArgument ? Destination::tab : Destination::littleWindow; }
// Centred in the bounds, the minimum margin kept above and below.
Rect cardFrame(const Rect& bounds);
// "Open in Work"; the program's name for a space without one.
std::string openAsTabTitle(std::string_view space);

}  // namespace MobileLittleWindow

}  // namespace morvane
