#pragma once
#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// How the page shrinks behind the search sheet.
namespace MobilePageBehindSearch {

inline constexpr double sideInset = 10;
inline constexpr double cornerRadius = 22;
inline constexpr double dim = 0.2;

struct Transform {
    double scale = 1;
    double shiftDown = 0;
    bool operator==(const Transform&) const = default;
};

// Scaled about its centre with the side insets free, its top edge moved to the safe top.
Transform transform(Size page, double safeTop);
// Part of the way there; a progress that is not a number counts as 0.
Transform transform(Size page, double safeTop, double progress);

}  // namespace MobilePageBehindSearch

}  // namespace morvane
