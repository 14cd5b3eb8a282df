#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Where a page's dialog shows: over the page, over the window, a sliver or not at all.
enum class PageDialogPlacement { page, window, sliver, off };
namespace PageDialogPlacements {
inline constexpr double smallest = 40;
PageDialogPlacement of(Rect dialog, std::optional<Rect> page, Rect window);
}  // namespace PageDialogPlacements

}  // namespace morvane
