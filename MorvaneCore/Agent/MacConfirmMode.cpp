/*
 * Turns a confirmation mode into its raw name, display wording and symbol name, and decides
 * whether a request is shown. The wording functions test for skip and asks tests for askFirst, so
 * a third mode would read as askFirst yet be asked about like skip.
 */
#include "MorvaneCore/Agent/MacConfirmMode.h"

namespace morvane {

std::string_view rawValue(MacConfirmMode mode) { return mode == MacConfirmMode::skip ? "skip" : "askFirst"; }

// Inverse of rawValue; empty or unknown text gives nullopt, leaving the fallback to the caller.
std::optional<MacConfirmMode> macConfirmModeFromRaw(std::string_view raw) {
    if (raw == "askFirst") return MacConfirmMode::askFirst;
    if (raw == "skip") return MacConfirmMode::skip;
    return std::nullopt;
}

std::string_view label(MacConfirmMode mode) { return mode == MacConfirmMode::skip ? "Skip confirmation" : "Ask first"; }

std::string_view pill(MacConfirmMode mode) { return mode == MacConfirmMode::skip ? "Don't ask" : "Ask first"; }

std::string_view help(MacConfirmMode mode) {
    return mode == MacConfirmMode::skip ? "Proceed without asking for confirmation."
                                        : "Ask before actions like send, pay, delete, or submit.";
}

std::string_view symbol(MacConfirmMode mode) { return mode == MacConfirmMode::skip ? "forward.fill" : "checkmark.shield.fill"; }

bool asks(MacConfirmMode mode, bool everyTime) { return mode == MacConfirmMode::askFirst || everyTime; }

}  // namespace morvane
