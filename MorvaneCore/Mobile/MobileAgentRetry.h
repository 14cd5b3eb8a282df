#pragma once
#include <cstdint>
#include <string>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A retry in progress after a failed model call: which try comes next, of how many, why, and when.
struct MobileAgentRetry {
    std::int64_t attempt = 0;
    std::int64_t total = 0;
    std::string reason;
    Date until;
    bool operator==(const MobileAgentRetry&) const = default;
};

}  // namespace morvane
