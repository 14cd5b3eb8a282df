#include "MorvaneCore/Agent/MobileAgentRetry.h"

#include <chrono>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool MobileAgentRetry::rateLimited() const {
    if (reason.find("429") != std::string::npos) return true;
    const std::string lower = Text::lowercased(reason);
    return lower.find("rate limit") != std::string::npos || lower.find("overloaded") != std::string::npos;
}

std::string MobileAgentRetry::title(std::string_view provider) const { return "Waiting for " + std::string(provider); }

std::int64_t MobileAgentRetry::secondsLeft(Date now) const {
    const double left = std::chrono::duration<double>(until - now).count();
    return left <= 0 ? 0 : std::int64_t(std::ceil(left));
}

std::string MobileAgentRetry::subtitle(Date now) const {
    return std::string(rateLimited() ? "Rate limited" : "Connection problem") + " \u00B7 retrying in " +
           std::to_string(secondsLeft(now)) + "s";
}

std::string MobileAgentRetry::detail() const {
    return std::string(rateLimited() ? "Too many requests in the last minute." : "The connection dropped.") + " Try " +
           std::to_string(attempt + 1) + " of " + std::to_string(total + 1) + ".";
}

}  // namespace morvane
