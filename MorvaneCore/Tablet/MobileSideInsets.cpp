#include "MorvaneCore/Tablet/MobileSideInsets.h"

namespace morvane::MobileSideInsets {

SideInsets applied(Size size, double safeLeft, double safeRight) {
    if (size.width < size.height && (safeLeft > 0 || safeRight > 0)) return {safeLeft, safeRight};
    return {0, 0};
}

}  // namespace morvane::MobileSideInsets
