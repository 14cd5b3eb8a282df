#pragma once
#include <optional>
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
    std::string key;
    int modifiers = 0;
    bool operator==(const Chord&) const = default;
};

enum class Section { tabs, page, agent };

struct Shortcut {
    Action action;
    std::string title;
    Chord chord;
    Section section;
    bool listed;
    bool contextual;
    bool operator==(const Shortcut&) const = default;
};

const std::vector<Shortcut>& all();
std::optional<Shortcut> shortcut(Action);

// The user's own chord for one action as kept in the settings value.
struct StoredChord {
    std::string key;  // empty: the user cleared the chord
    int modifiers = 0;
    bool operator==(const StoredChord&) const = default;
};

}  // namespace MobileShortcuts

}  // namespace morvane
