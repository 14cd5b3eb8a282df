#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The built-in keyboard-shortcut table of the tablet and Mac front ends.
namespace MobileShortcuts {

enum class Action {
    newTab, closeTab, reopenClosedTab, nextTab, previousTab, pinTab, newFolder, nextSpace, previousSpace, toggleSidebar,
    addressBar, find, reload, back, forward, copyLink, splitView, print, settings, library, downloads, newLittleWindow,
    askMorvane, newTask, newChat, moveChat, takeOver, allow, steerNow, stop, chatHistory, showFiles, sessionInfo
};
std::string_view rawValue(Action);  // the stored name, equal to the case name
std::optional<Action> actionFromRaw(std::string_view);
const std::vector<Action>& allActions();

// Modifier bits: command 1, shift 2, option 4, control 8.
namespace Modifiers {
inline constexpr int command = 1, shift = 2, option = 4, control = 8;
}

struct Chord {
    std::string key;  // empty: no chord
    int modifiers = 0;
    // Modifiers first (⌃ ⌥ ⇧ ⌘), then the key's cap.
    std::vector<std::string> caps() const;
    // "⇧⌘T", "⌃⇥", "esc"
    std::string label() const;
    bool operator==(const Chord&) const = default;
};
// "⇥" for Tab, "↩" for Return, "space", "esc"; other keys upper-cased.
std::string cap(std::string_view key);

enum class Section { tabs, page, agent };
// The display titles, also the raw values.
std::string_view rawValue(Section);
std::optional<Section> sectionFromRaw(std::string_view);

struct Shortcut {
    Action action;
    std::string title;
    Chord chord;
    Section section;
    bool listed;
    bool contextual;
    bool tinted() const { return section == Section::agent; }
    bool operator==(const Shortcut&) const = default;
};

const std::vector<Shortcut>& all();
std::optional<Shortcut> shortcut(Action);

// The user's own chord for one action as kept in the settings value.
struct StoredChord {
    std::string key;  // empty: the user cleared the chord
    int modifiers = 0;
    Chord chord() const { return {key, modifiers}; }
    bool operator==(const StoredChord&) const = default;
};

// The user's chords, by action stored name.
using Overrides = std::map<std::string, StoredChord>;

inline constexpr double holdDelay = 0.8;  // seconds Command is held alone before the overlay
const std::set<Action>& alsoInSettings();

// The table with the user's chords applied; a built-in chord another action claimed is unset.
std::vector<Shortcut> resolved(const Overrides& overrides);
// The editable row that already uses the chord, other than `action`'s own.
std::optional<Shortcut> conflict(const Chord& chord, Action action, const Overrides& overrides);
// The overrides after the user gives the chord to the action; the row it came from loses it.
Overrides assign(const Chord& chord, Action action, const Overrides& overrides);
// Needs Command, Option or Control, and none of the platform's reserved chords.
bool isAssignable(const Chord& chord);
bool isEditable(Action action);
inline bool isUnset(const Chord& chord) { return chord.key.empty(); }
bool inSettings(const Shortcut& row, const Overrides& overrides);
std::vector<std::pair<Section, std::vector<Shortcut>>> overlay(const Overrides& overrides);
std::string moveChatTitle(bool onTasksPage);

// When the overlay of shortcuts is to show while Command is held alone.
struct CommandHold {
    enum class Effect { startWaiting, close, none };
    std::set<std::string> down;
    std::set<std::string> commandDown;
    Effect changed(const std::string& key, bool isCommand, bool pressed);
};

}  // namespace MobileShortcuts

}  // namespace morvane
