#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What the agent panel says while no model key is set.
namespace MacAgentNoKey {
inline constexpr std::string_view title = "Add a model key to start";
inline constexpr std::string_view action = "Add a key";
inline constexpr std::string_view composerHint = "Add a key to ask";
inline constexpr std::string_view modelChip = "No model";

// While the chosen provider's key is kept in a locked keyring: the key is there, unread.
inline constexpr std::string_view lockedTitle = "The keyring is locked";
inline constexpr std::string_view unlockAction = "Unlock the keyring";
inline constexpr std::string_view lockedComposerHint = "Unlock the keyring to ask";
inline constexpr std::string_view lockedModelChip = "Keyring locked";
inline constexpr std::string_view lockedRow = "Locked in the keyring";
inline constexpr std::string_view lockedEntry = " (keyring locked)";
inline constexpr std::string_view lockedReason = "Your key is in the keyring, which is locked. Unlock it to ask.";
inline constexpr std::string_view stayedLocked = "The keyring stayed locked, so Morvane can\u2019t read the key.";
// While the keys are still being read from a keyring that is slow to answer.
inline constexpr std::string_view readingTitle = "Reading the keyring\u2026";
inline constexpr std::string_view readingMessage =
    "Morvane is reading your model keys from the keyring. The panel follows as soon as the keyring answers.";
inline constexpr std::string_view readingComposerHint = "Reading the keyring\u2026";
inline constexpr std::string_view readingModelChip = "Reading keys\u2026";
// When the keyring has not answered for a while: it may never, so the panel offers a way on.
inline constexpr std::string_view silentTitle = "The keyring does not answer";
inline constexpr std::string_view silentMessage =
    "Morvane asked the keyring for your model keys and has had no answer. Try again, or start Morvane with "
    "-MorvaneMemoryKeys YES to keep the keys you add for that run only, outside the keyring.";
inline constexpr std::string_view silentAction = "Try Again";
inline constexpr std::string_view silentComposerHint = "The keyring does not answer";
// "Your Claude key is kept in the keyring, which is locked. Unlock it to let Morvane use the key."
std::string lockedMessage(std::string_view provider);

// The explanation under the title; `installed` names the local coding agents found, and
// `keptForThisRun` says the keys live in memory for this run instead of the keyring, with
// `noKeyring` as no keyring runs in this session.
std::string message(const std::vector<std::string>& installed, bool keptForThisRun = false, bool noKeyring = false);
// The button that runs the agent through an installed local coding agent.
std::string useCLI(std::string_view name);
}  // namespace MacAgentNoKey

}  // namespace morvane
