#pragma once
#include <cstdint>

namespace morvane {

// A haptic tick each time a paging gesture reaches another page.
struct PageDetentHaptics {
    std::int64_t page = 0;
    bool operator==(const PageDetentHaptics&) const = default;

    bool track(double position, std::int64_t first, std::int64_t last);
    bool land(std::int64_t on);
};

}  // namespace morvane
