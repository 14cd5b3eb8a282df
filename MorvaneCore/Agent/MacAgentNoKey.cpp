/*
 * Puts together the panel's sentences about model keys and local coding agents, filling in the
 * platform's words for its key store and the computer. The functions share no changing state and
 * can be called in any order.
 */
#include "MorvaneCore/Agent/MacAgentNoKey.h"

#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MacAgentNoKey {

namespace {
// Ends with a space because message appends its next sentence directly.
const std::string ownKey = "Morvane runs on your own key from Anthropic, DeepSeek or Xiaomi MiMo. ";
}

std::string message(const std::vector<std::string>& installed, bool keptForThisRun, bool noKeyring) {
    // noKeyring is tested first, so it decides the wording even when keptForThisRun is set as
    // well.
    std::string text = ownKey + (noKeyring        ? std::string("No keyring runs in this session, so it is kept for this run only.")
                                 : keptForThisRun ? std::string("It is kept for this run only.")
                                                  : "It stays in " + std::string(PlatformWords::keyStore) + ".");
    if (installed.empty()) return text + " Or install Claude Code or Codex and run it on that.";
    text += " Or run it on ";
    // Two names give "Or run it on Claude Code or Codex, signed in on" and then the computer's
    // word.
    for (std::size_t i = 0; i < installed.size(); ++i) text += (i ? " or " : "") + installed[i];
    return text + ", signed in on " + std::string(PlatformWords::thisComputer) + ".";
}

std::string lockedMessage(std::string_view provider) {
    return "Your " + std::string(provider) + " key is kept in " + std::string(PlatformWords::keyStore) +
           ", which is locked. Unlock it to let Morvane use the key.";
}

std::string useCLI(std::string_view name) { return "Use " + std::string(name) + " on " + std::string(PlatformWords::thisComputer); }

}  // namespace morvane::MacAgentNoKey
