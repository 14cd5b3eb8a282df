/*
 * Works out the step grant for approved batches and writes and recognises the fixed sentences that
 * mark a tool result as held or answered by the user. Results are told apart by their text alone,
 * so the writing and the reading side must share the same constants: heldAction parses exactly
 * what heldActLead writes.
 */
#include "MorvaneKit/Agent/AgentAsks.h"

#include <algorithm>

#include <fmt/format.h>

namespace morvane::AgentAsks {

std::int64_t batchGrant(std::int64_t entries) {
    if (entries <= 0) return 0;
    // Compared before doubling, so a huge count cannot overflow.
    if (entries > maxGrantedSteps / 2) return maxGrantedSteps;
    // 250 entries give exactly 500; 251 has already returned the cap above.
    return std::min<std::int64_t>(2 * entries, maxGrantedSteps);
}

std::string batchAllowLabel(std::int64_t entries) { return fmt::format("Allow all {}", entries); }

std::string batchNote(std::int64_t entries) {
    // The same bound as in batchGrant, so the wording matches the number: 250 entries fit, 251 get
    // the second sentence.
    const bool fits = entries <= maxGrantedSteps / 2;
    const std::int64_t grant = batchGrant(entries);
    if (fits) return fmt::format("Its step limit grows by {} to fit.", grant);
    return fmt::format("Its step limit grows by {}, the most one approval gives. Continue when it pauses.", grant);
}

bool isUserAnswer(std::string_view result) {
    return userWords(result).has_value() || result.starts_with("The user doesn't let Morvane run scripts on ") ||
           result.starts_with("The user didn't let the script run on ");
}

bool isHeld(std::string_view result) { return result.starts_with(heldLead); }

namespace {
constexpr std::string_view nothingSent = "what the page would send was held";
constexpr std::string_view actionMark = "; action [";
}  // namespace

std::string heldActLead(std::optional<std::size_t> action) {
    std::string lead = std::string(heldLead) + std::string(nothingSent);
    if (action) lead += fmt::format("{}{}] waits for it", actionMark, *action);
    return lead + ".";
}

std::optional<std::size_t> heldAction(std::string_view result) {
    if (!isHeld(result)) return std::nullopt;
    std::string_view rest = result.substr(heldLead.size());
    // Only the first line is read. Without a newline, find gives npos and substr keeps the whole
    // text.
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.starts_with(nothingSent)) return std::nullopt;
    rest.remove_prefix(nothingSent.size());
    if (!rest.starts_with(actionMark)) return std::nullopt;
    rest.remove_prefix(actionMark.size());
    std::size_t value = 0, digits = 0;
    // Six digits at most, so the value cannot overflow. A seventh digit stands where the bracket
    // is expected, and the result is none.
    for (; digits < rest.size() && digits < 6 && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
        value = value * 10 + std::size_t(rest[digits] - '0');
    if (digits == 0 || digits >= rest.size() || rest[digits] != ']') return std::nullopt;
    return value;
}

std::optional<std::string> userWords(std::string_view result) {
    if (result == declined) return "You declined it.";
    // What the user typed follows the prefix and is passed on unchanged.
    if (result.starts_with(declinedInsteadPrefix))
        return "You declined it and said: " + std::string(result.substr(declinedInsteadPrefix.size()));
    if (result == dismissed) return "You closed the question without answering.";
    return std::nullopt;
}

}  // namespace morvane::AgentAsks
