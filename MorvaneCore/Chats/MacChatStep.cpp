/*
 * Maps step kinds and phases to the words stored in chat files, and codes the dates of chat
 * records. The lookups from text return none for an unknown word and leave the fallback to the
 * caller, here the step's JSON reader. Dates are stricter: a text that does not parse is an error.
 */
#include "MorvaneCore/Chats/MacChatStep.h"

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane {

std::string_view rawValue(MacChatStepKind kind) {
    switch (kind) {
        case MacChatStepKind::tool: return "tool";
        case MacChatStepKind::note: return "note";
        case MacChatStepKind::thought: return "thought";
    }
    // Reached only by a value outside the enum; it matches the reader's fallback for an unknown
    // kind.
    return "note";
}

std::optional<MacChatStepKind> macChatStepKindFromRaw(std::string_view raw) {
    // Searches through rawValue, so the words are spelled in one place; a new kind must be added
    // to this list as well to be readable.
    for (auto kind : {MacChatStepKind::tool, MacChatStepKind::note, MacChatStepKind::thought})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::string_view rawValue(MacChatStepPhase phase) {
    switch (phase) {
        case MacChatStepPhase::running: return "running";
        case MacChatStepPhase::done: return "done";
        case MacChatStepPhase::failed: return "failed";
    }
    return "done";
}

std::optional<MacChatStepPhase> macChatStepPhaseFromRaw(std::string_view raw) {
    for (auto phase : {MacChatStepPhase::running, MacChatStepPhase::done, MacChatStepPhase::failed})
        if (rawValue(phase) == raw) return phase;
    return std::nullopt;
}

namespace MacChatCoding {

Json date(Date date) { return ISO8601::text(date); }

std::optional<Date> optionalDate(const Json& j, std::string_view key) {
    auto text = jsonRequireIfPresent<std::string>(j, key);
    if (!text) return std::nullopt;
    auto date = ISO8601::date(*text);
    // Throwing here keeps a bad date apart from a missing one: callers use value_or for the
    // missing case, and a damaged date must not pass for it.
    if (!date) throw JsonDecodingError("\"" + std::string(key) + "\" is not a date");
    return date;
}

}  // namespace MacChatCoding

}  // namespace morvane
