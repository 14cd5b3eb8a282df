#pragma once
#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane::SpaceGeometry {

// Points, sizes and rectangles of the space pages and the dock, in points: the shared ones.
using Point = ::morvane::Point;
using Size = ::morvane::Size;
using Rect = ::morvane::Rect;

}  // namespace morvane::SpaceGeometry
