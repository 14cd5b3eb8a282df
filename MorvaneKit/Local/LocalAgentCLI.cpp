/*
 * Turns each CLI into its fixed text and back; any other text gives nothing, so callers must
 * handle unknown values.
 */
#include "MorvaneKit/Local/LocalAgentCLI.h"

namespace morvane {

std::string_view rawValue(LocalAgentCLI cli) { return cli == LocalAgentCLI::codex ? "codex" : "claudeCode"; }

std::optional<LocalAgentCLI> localAgentCLIFromRaw(std::string_view raw) {
    if (raw == "claudeCode") return LocalAgentCLI::claudeCode;
    if (raw == "codex") return LocalAgentCLI::codex;
    return std::nullopt;
}

}  // namespace morvane
