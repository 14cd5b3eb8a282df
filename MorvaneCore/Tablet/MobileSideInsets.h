#pragma once
#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

struct SideInsets {
    double left = 0, right = 0;
    bool operator==(const SideInsets&) const = default;
};

namespace MobileSideInsets {
// The chrome keeps clear of the safe area's sides only in portrait; landscape and square
// windows lay the chrome out edge to edge.
SideInsets applied(Size size, double safeLeft, double safeRight);
}  // namespace MobileSideInsets

}  // namespace morvane
