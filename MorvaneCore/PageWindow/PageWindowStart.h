#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Where a page's new window opens.
namespace PageWindowStart {
struct Window {
    Rect frame;
    bool isInUse = false;
    bool isOnScreen = false;
    bool operator==(const Window&) const = default;
};
// Centred on the window the user is most likely looking at.
std::optional<Rect> frame(Size size, const std::vector<Window>& among);
}  // namespace PageWindowStart

}  // namespace morvane
