#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Shortcuts/KeyChord.h"

namespace morvane {

// Extension shortcuts as the engine stores them in a profile's preferences, and key presses
// matched against them.
namespace ExtensionCommands {

struct Binding {
    std::string extensionID;
    std::string command;
    bool global = false;  // system-wide; never matches a press in a window
    std::string key;      // the engine's key name ("Y", "Up", "Comma")
    KeyChord::Modifiers modifiers;
    bool operator==(const Binding&) const = default;
};

// The platform prefixes read: the original "mac:" and the engine's own on this system, whose
// "Ctrl" is the key the program treats as Command.
inline constexpr std::string_view platformPrefixes[] = {"mac:", "linux:"};

// The engine's name of a key whose characters do not name it, by virtual key code.
std::optional<std::string_view> keyName(std::uint16_t keyCode);

std::vector<Binding> bindings(std::string_view prefJSON);
// The first non-global binding whose key and modifiers equal the press's; a press without
// Control, Option or Command never matches.
std::optional<Binding> binding(const std::vector<Binding>& in, std::string_view characters, std::uint16_t keyCode,
                               std::uint32_t modifiers);
bool opensPopup(std::string_view command);
bool extensionTakes(bool qorMenuRanIt, bool qorRowHidden);
// `qorRowCanRun` none: the application has no row for the shortcut.
bool extensionTakesBeforePage(std::optional<bool> qorRowCanRun, bool qorRowHidden);

}  // namespace ExtensionCommands

}  // namespace morvane
