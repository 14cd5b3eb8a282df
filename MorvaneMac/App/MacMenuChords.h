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

// Keys the shortcut table writes as characters or short words, by their accelerator names;
// a literal tab or return is no key name an accelerator parser reads.
struct KeyName {
    std::string_view key;
    std::string_view name;
};
inline constexpr KeyName keyNames[] = {
    {",", "comma"}, {".", "period"}, {"[", "bracketleft"}, {"]", "bracketright"}, {"\t", "Tab"}, {"\r", "Return"},
    {"esc", "Escape"}, {" ", "space"}, {"\u2192", "Right"}, {"\u2190", "Left"}, {"\u2191", "Up"}, {"\u2193", "Down"}};

// "e" with modifiers 3 gives "<Shift><Control>e"; letters are lower-cased, other keys named
// from `keyNames`.
std::string accelerator(std::string_view key, int modifiers);

// The keys this platform's browsers use for the same actions, kept beside the menu's chords.
struct PlatformKey {
    std::string_view action;
    std::string_view accelerator;
};
inline constexpr PlatformKey platformKeys[] = {
    {"goBack", "<Alt>Left"},  {"goForward", "<Alt>Right"},         {"reload", "F5"},
    {"reload", "<Shift><Control>r"}, {"toggleFullScreen", "F11"}, {"nextTab", "<Control>Tab"},
    {"previousTab", "<Shift><Control>Tab"},
};

// Every accelerator of a menu action, the one the menu shows first: its own chord (when it has a
// key), then the platform's; a chord with Super comes after the platform's.
std::vector<std::string> accelerators(std::string_view action, std::string_view key, int modifiers);

// The action a pointer button sends: the mouse's back (8) and forward (9) buttons.
std::optional<std::string_view> buttonAction(unsigned button);

}  // namespace MacMenuChords

}  // namespace morvane
