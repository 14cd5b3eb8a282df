#pragma once
#include <cstdint>
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane::WindowListEntry {

// Values of one entry of the window server's window list (an object keyed by the standard
// window-list keys), read as the platform's number objects are: any number as an integer
// (a fraction dropped) or as a floating value; any other value counts as missing.
std::optional<std::int64_t> integer(const Json& entry, const char* key);
std::optional<double> floating(const Json& entry, const char* key);
// "kCGWindowBounds": an object with the numbers X, Y, Width and Height, all four required.
std::optional<Rect> bounds(const Json& entry);

}  // namespace morvane::WindowListEntry
