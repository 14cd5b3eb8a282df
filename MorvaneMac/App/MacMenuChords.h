#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The main menu's key equivalents as written for the platform the menu was drawn for
// (⌘ command, ⇧ shift, ⌥ option, ⌃ control), turned into GTK accelerators here.
namespace MacMenuChords {

// Modifier bits as the shortcut table numbers them: command 1, shift 2, option 4, control 8.
// The one mapping table: command is Control here, option is Alt, and control becomes Super,
// because with command already on Control, ⌃⌘E and ⌘E would otherwise be the same chord.
struct ModifierMapping {
    int bit;
    std::string_view accelerator;
};
inline constexpr ModifierMapping modifierMappings[] = {
    {8, "<Super>"}, {4, "<Alt>"}, {2, "<Shift>"}, {1, "<Control>"}};

// "e" with modifiers 3 gives "<Shift><Control>e"; keys are lower-cased, punctuation named
// ("," is "comma", "[" is "bracketleft", "." is "period").
std::string accelerator(std::string_view key, int modifiers);

// The keys this platform's browsers use for the same actions, kept beside the menu's chords.
struct PlatformKey {
    std::string_view action;
    std::string_view accelerator;
};
inline constexpr PlatformKey platformKeys[] = {
    {"goBack", "<Alt>Left"},  {"goForward", "<Alt>Right"},         {"reload", "F5"},
    {"reload", "<Shift><Control>r"}, {"toggleFullScreen", "F11"},
};

// Every accelerator of a menu action: its own chord (when it has a key), then the platform's.
std::vector<std::string> accelerators(std::string_view action, std::string_view key, int modifiers);

// The action a pointer button sends: the mouse's back (8) and forward (9) buttons.
std::optional<std::string_view> buttonAction(unsigned button);

}  // namespace MacMenuChords

}  // namespace morvane
