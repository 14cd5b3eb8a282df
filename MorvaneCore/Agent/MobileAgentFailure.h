#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// Why a model call failed, as far as the waiting card and the step row tell it, read from the
// error's text: the provider asked for fewer requests, it is overloaded, it answered with a
// server error of its own, or it was not reached.
namespace MobileAgentFailure {

enum class Cause { connection, rateLimited, overloaded, serverError };
Cause cause(std::string_view reason);
// "Rate limited", "Overloaded", "Server error", "Connection problem".
std::string_view lead(Cause cause);
// The waiting card's sentence for the cause: "The connection dropped."
std::string_view detail(Cause cause);
// The failure in a few words: an API error's status and the provider's own message
// ("529 · Overloaded"), never its JSON; a connection failure's sentence without its stop.
std::string shortReason(std::string_view reason);
// The status line while a retry waits: "Reconnecting" for a connection that failed; a provider
// that answered (rate limited, overloaded, its own error) is still there and is waited for.
std::string_view retryStatus(std::string_view reason);
// The step row of retry `attempt` of `of`: "Overloaded (529 · Overloaded). Trying again: try 2 of 4…"
std::string retryNote(std::string_view reason, std::int64_t attempt, std::int64_t of);

}  // namespace MobileAgentFailure

}  // namespace morvane
