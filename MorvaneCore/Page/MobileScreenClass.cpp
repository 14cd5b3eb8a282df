/*
 * Picks a window's class from its size and device, derives sheet, bar and carousel layout from
 * that class, and tests a snapshot's colour for blankness.
 */
#include "MorvaneCore/Page/MobileScreenClass.h"

#include <algorithm>
#include <limits>

namespace morvane {

namespace MobileScreenClasses {

MobileScreenClass of(double width, double height, bool isPad) {
    if (isPad) return MobileScreenClass::pad;
    // The shorter side decides, so rotation keeps the class: 900 by 420 is phone either way.
    return std::min(width, height) >= wideShortSide ? MobileScreenClass::wide : MobileScreenClass::phone;
}

bool opensSheetsFull(MobileScreenClass screen) { return screen != MobileScreenClass::phone; }

double barBand(MobileScreenClass screen) {
    return screen == MobileScreenClass::wide ? contentCap : std::numeric_limits<double>::infinity();
}

std::pair<double, double> carouselInsets(MobileScreenClass screen, double width, std::pair<double, double> insets) {
    if (screen != MobileScreenClass::wide) return insets;
    // At width 800 with insets of 16, extra is (800 - 32 - 440) / 2 = 164; the floor at zero keeps
    // narrower windows from losing inset.
    double extra = std::max(0.0, (width - insets.first - insets.second - phoneWidth) / 2);
    return {insets.first + extra, insets.second + extra};
}

}  // namespace MobileScreenClasses

bool MobileSnapshot::looksBlank(double red, double green, double blue) { return red + green + blue < 0.06; }

}  // namespace morvane
