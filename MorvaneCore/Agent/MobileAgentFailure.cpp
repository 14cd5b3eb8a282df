/*
 * Reads a failed call's error text and words it for the user. cause sorts the text into one of
 * four causes, from which lead and detail pick fixed sentences, while shortReason keeps the
 * specifics. retryNote joins both into one line. An API error is recognised by
 * MobileAgentStop::apiError, which yields a status and a second part that providerReason reads.
 */
#include "MorvaneCore/Agent/MobileAgentFailure.h"

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileAgentFailure {

Cause cause(std::string_view reason) {
    const std::string lower = Text::lowercased(reason);
    if (auto error = MobileAgentStop::apiError(reason)) {
        const auto status = error->first;
        // Must come before the 5xx range, which contains 529. The wording counts too: a 503 whose
        // text says "overloaded" is overloaded, while a plain 503 is a server error.
        if (status == 529 || lower.find("overloaded") != std::string::npos) return Cause::overloaded;
        if (status == 429) return Cause::rateLimited;
        if (status >= 500 && status <= 599) return Cause::serverError;
    }
    // Text without a recognised API error is judged by its words, as are API errors whose status
    // matched nothing above. Connection is what remains.
    if (lower.find("overloaded") != std::string::npos) return Cause::overloaded;
    if (reason.find("429") != std::string::npos || lower.find("rate limit") != std::string::npos) return Cause::rateLimited;
    return Cause::connection;
}

std::string_view lead(Cause cause) {
    switch (cause) {
    case Cause::rateLimited: return "Rate limited";
    case Cause::overloaded: return "Overloaded";
    case Cause::serverError: return "Server error";
    case Cause::connection: break;
    }
    return "Connection problem";
}

std::string_view retryStatus(std::string_view reason) {
    return cause(reason) == Cause::connection ? "Reconnecting" : "Waiting to retry";
}

std::string_view detail(Cause cause) {
    switch (cause) {
    case Cause::rateLimited: return "Too many requests in the last minute.";
    case Cause::overloaded: return "The provider has more requests than it can take just now.";
    case Cause::serverError: return "The provider answered with an error of its own.";
    case Cause::connection: break;
    }
    return "The connection dropped.";
}

std::string shortReason(std::string_view reason) {
    if (auto error = MobileAgentStop::apiError(reason)) {
        const std::string said = MobileAgentStop::providerReason(error->second);
        // Without a message from the provider, the status stands alone, as in "503".
        return std::to_string(error->first) + (said.empty() ? "" : " \u00B7 " + said);
    }
    // Trailing stops and spaces go because retryNote puts this text inside brackets: "Timed out. "
    // becomes "Timed out".
    std::string text(reason);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string retryNote(std::string_view reason, std::int64_t attempt, std::int64_t of) {
    // Counted as the waiting card counts: the first call is try 1, so the first retry is try 2.
    return std::string(lead(cause(reason))) + " (" + shortReason(reason) + "). Trying again: try " + std::to_string(attempt + 1) +
           " of " + std::to_string(of + 1) + "\u2026";
}


}  // namespace morvane::MobileAgentFailure
