/*
 * Tells whether a paging position has reached another page, by rounding it and comparing it with
 * the stored page. Tracking and landing share that page, so landing where tracking already arrived
 * reports nothing.
 */
#include "MorvaneCore/PageWindow/PageDetentHaptics.h"

#include <algorithm>
#include <cmath>

namespace morvane {

bool PageDetentHaptics::track(double position, std::int64_t first, std::int64_t last) {
    if (!std::isfinite(position)) return false;
    const double rounded = std::round(position);
    // Beyond any range a pager has.
    if (std::fabs(rounded) >= 9.2e18) return false;
    const auto at = static_cast<std::int64_t>(rounded);
    if (at < first || at > last || at == page) return false;
    page = at;
    return true;
}

bool PageDetentHaptics::land(std::int64_t on) {
    if (on == page) return false;
    page = on;
    return true;
}

}  // namespace morvane
