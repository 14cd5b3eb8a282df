#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A retry in progress after a failed model call: which try comes next, of how many, why, and when.
struct MobileAgentRetry {
    std::int64_t attempt = 0;
    std::int64_t total = 0;
    std::string reason;
    Date until;
    bool operator==(const MobileAgentRetry&) const = default;

    // The provider asked for fewer requests (an overloaded one is not rate limited).
    bool rateLimited() const;
    std::string title(std::string_view provider) const;  // "Waiting for Anthropic"
    // "Overloaded · retrying in 3s": the seconds left rounded up, never below 0.
    std::string subtitle(Date now) const;
    std::string detail() const;  // "The connection dropped. Try 2 of 4."
    std::int64_t secondsLeft(Date now) const;
};

}  // namespace morvane
