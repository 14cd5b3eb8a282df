/*
 * Reads typed values out of one window-list entry, giving none for a missing or non-numeric
 * member, so callers choose between a default and dropping the entry.
 */
#include "MorvaneCore/Windows/WindowListEntry.h"

#include <cmath>
#include <limits>

namespace morvane::WindowListEntry {

std::optional<std::int64_t> integer(const Json& entry, const char* key) {
    const Json* v = jsonMember(entry, key);
    if (!v || !v->is_number()) return std::nullopt;
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The bound lies just under 2^63, beyond which the cast would be undefined. The cast drops
        // the fraction towards zero, so -2.9 gives -2.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    // A larger unsigned value would not fit the signed result.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return v->get<std::int64_t>();
}

std::optional<double> floating(const Json& entry, const char* key) {
    const Json* v = jsonMember(entry, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<Rect> bounds(const Json& entry) {
    const Json* b = jsonMember(entry, "kCGWindowBounds");
    if (!b || !b->is_object()) return std::nullopt;
    auto x = floating(*b, "X"), y = floating(*b, "Y"), w = floating(*b, "Width"), h = floating(*b, "Height");
    if (!x || !y || !w || !h) return std::nullopt;
    return Rect{*x, *y, *w, *h};
}

}  // namespace morvane::WindowListEntry
