#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane::ScreenshotPick {

// One on-screen window as the system lists it, front to back.
struct Window {
    std::int64_t number = 0;
    Rect frame;
    std::int64_t layer = 0;  // 0 for ordinary application windows
    double alpha = 1;
    bool shared = true;      // its contents may be captured
    bool operator==(const Window&) const = default;
};

// The frontmost ordinary window under the point that can be captured. Without `readsSharing`
// (the sharing state cannot be read), alpha and sharing are not looked at.
std::optional<Window> window(Point at, const std::vector<Window>& in, bool readsSharing = true);

}  // namespace morvane::ScreenshotPick
