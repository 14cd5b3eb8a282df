#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::AgentAsks {

// The kind of a confirmation card.
enum class Card {
    allowOnce,        // asked every time; only a click approves it
    allowDenyOrSkip,  // may be switched off for the future
    siteScript,       // a script on a site: once, always on this site, or not
};

// One approval grows a run's step budget by twice its entries, up to this many steps.
inline constexpr std::int64_t maxGrantedSteps = 500;

// Steps an approved batch of `entries` grants: min(2·entries, 500); none for no entries.
std::int64_t batchGrant(std::int64_t entries);
// "Allow all <n>"
std::string batchAllowLabel(std::int64_t entries);
// The note under a batch card, saying how far the step limit grows.
std::string batchNote(std::int64_t entries);

// What the model is told when the user turns a confirmation down or closes its questions.
inline constexpr std::string_view declined = "User DECLINED. Do not perform this action; ask what they want instead.";
inline constexpr std::string_view declinedInsteadPrefix = "User DECLINED and said what to do instead: ";
inline constexpr std::string_view dismissed =
    "The user dismissed the question. Don't ask again; continue with a sensible default or stop.";
// The same answer as the user's step row says it ("You declined it."); none for any other result.
std::optional<std::string> userWords(std::string_view result);
// A tool result that is the user's answer (a confirmation or a script turned down, a question
// closed) and not a fault, though the model is told it as an error.
bool isUserAnswer(std::string_view result);

// How a tool result begins when Morvane refused or held what the step would do until the user
// approves it (Ask first mode): such a step is shown as held, neither done nor failed.
inline constexpr std::string_view heldLead = "Held for the user's approval: ";
bool isHeld(std::string_view result);
// The first line of a held act's result; with the place of the action that was held, in the
// order the act listed them: "…what the page would send was held; action [2] waits for it."
std::string heldActLead(std::optional<std::size_t> action);
// The place of the held action that such a result names; none when it names none.
std::optional<std::size_t> heldAction(std::string_view result);

}  // namespace morvane::AgentAsks
