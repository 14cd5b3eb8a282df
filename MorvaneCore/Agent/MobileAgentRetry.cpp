/*
 * Words a pending retry for display. The stored reason is classified again through
 * MobileAgentFailure on each call, and the caller supplies the current time, so no clock is read
 * here.
 */
#include "MorvaneCore/Agent/MobileAgentRetry.h"

#include <chrono>
#include <cmath>

#include "MorvaneCore/Agent/MobileAgentFailure.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool MobileAgentRetry::rateLimited() const { return MobileAgentFailure::cause(reason) == MobileAgentFailure::Cause::rateLimited; }

std::string MobileAgentRetry::title(std::string_view provider) const { return "Waiting for " + std::string(provider); }

std::int64_t MobileAgentRetry::secondsLeft(Date now) const {
    const double left = std::chrono::duration<double>(until - now).count();
    // Rounding up shows 2.1 seconds as 3, and 0 appears only once the deadline has come.
    return left <= 0 ? 0 : std::int64_t(std::ceil(left));
}

std::string MobileAgentRetry::subtitle(Date now) const {
    return std::string(MobileAgentFailure::lead(MobileAgentFailure::cause(reason))) + " \u00B7 retrying in " +
           std::to_string(secondsLeft(now)) + "s";
}

std::string MobileAgentRetry::detail() const {
    // Both numbers are raised by one: attempt 1 with total 3 reads "Try 2 of 4."
    return std::string(MobileAgentFailure::detail(MobileAgentFailure::cause(reason))) + " Try " +
           std::to_string(attempt + 1) + " of " + std::to_string(total + 1) + ".";
}

}  // namespace morvane
