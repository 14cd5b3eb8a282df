/*
 * Holds the built-in shortcut table and layers the user's stored chords over it. The central step
 * is resolved(), which merges table and overrides into rows; conflict() and overlay() read those
 * rows, and assign() uses conflict() to return new overrides without changing the ones passed in.
 * Contextual rows stay out of this: they keep their built-in chord and don't count as conflicts.
 * CommandHold is independent of the table and keeps its own state between key events.
 */
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"

#include <algorithm>
#include <array>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileShortcuts {

namespace {
// Indexed by the enum's value, so order and count must equal those of Action. The names are also
// the keys of Overrides: changing one would orphan the chords users have stored under it.
constexpr std::array<std::string_view, 33> names{
    "newTab", "closeTab", "reopenClosedTab", "nextTab", "previousTab", "pinTab", "newFolder", "nextSpace", "previousSpace",
    "toggleSidebar", "addressBar", "find", "reload", "back", "forward", "copyLink", "splitView", "print", "settings",
    "library", "downloads", "newLittleWindow", "askMorvane", "newTask", "newChat", "moveChat", "takeOver", "allow",
    "steerNow", "stop", "chatHistory", "showFiles", "sessionInfo"};
}

std::string_view rawValue(Action action) { return names[std::size_t(action)]; }

std::optional<Action> actionFromRaw(std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return Action(i);
    return std::nullopt;
}

const std::vector<Action>& allActions() {
    static const std::vector<Action> list = [] {
        std::vector<Action> v;
        for (std::size_t i = 0; i < names.size(); ++i) v.push_back(Action(i));
        return v;
    }();
    return list;
}

const std::vector<Shortcut>& all() {
    using A = Action;
    using S = Section;
    // The two flags at the end of a row are listed and contextual. Modifiers are sums of bits: 10
    // is Shift (2) plus Control (8), 9 is Command (1) plus Control (8). Row order is the order in
    // which resolved() and overlay() return the rows. Each action needs a row here, because
    // resolved() dereferences the result of shortcut() for any known action name.
    static const std::vector<Shortcut> table{
        {A::newTab, "New tab", {"t", 1}, S::tabs, true, false},
        {A::closeTab, "Close tab", {"w", 1}, S::tabs, true, false},
        {A::reopenClosedTab, "Reopen closed tab", {"t", 3}, S::tabs, true, false},
        {A::nextTab, "Next tab", {"\t", 8}, S::tabs, true, false},
        {A::previousTab, "Previous tab", {"\t", 10}, S::tabs, false, false},
        {A::pinTab, "Pin or unpin", {"d", 1}, S::tabs, true, false},
        {A::newFolder, "New folder", {"n", 3}, S::tabs, true, false},
        {A::nextSpace, "Next space", {"\u2192", 5}, S::tabs, true, false},
        {A::previousSpace, "Previous space", {"\u2190", 5}, S::tabs, false, false},
        {A::toggleSidebar, "Show or hide sidebar", {"s", 1}, S::tabs, true, false},
        {A::addressBar, "Address bar", {"l", 1}, S::page, true, false},
        {A::find, "Find in page", {"f", 1}, S::page, true, false},
        {A::reload, "Reload", {"r", 1}, S::page, true, false},
        {A::back, "Back", {"[", 1}, S::page, true, false},
        {A::forward, "Forward", {"]", 1}, S::page, true, false},
        {A::copyLink, "Copy link", {"c", 3}, S::page, true, false},
        {A::splitView, "Split view", {"d", 3}, S::page, true, false},
        {A::print, "Print", {"p", 1}, S::page, true, false},
        {A::settings, "Settings", {",", 1}, S::page, true, false},
        {A::library, "Library", {"l", 3}, S::page, false, false},
        {A::downloads, "Downloads", {"j", 3}, S::page, false, false},
        {A::newLittleWindow, "New Little Window", {"n", 5}, S::page, false, false},
        {A::askMorvane, "Ask Morvane", {"e", 1}, S::agent, true, false},
        {A::newTask, "New task", {"e", 3}, S::agent, true, false},
        {A::newChat, "New chat beside this page", {"e", 9}, S::agent, false, false},
        {A::moveChat, "Move chat to its own page", {"e", 5}, S::agent, false, false},
        {A::takeOver, "Take Over or hand back", {".", 1}, S::agent, true, false},
        {A::allow, "Allow", {"\r", 0}, S::agent, true, true},
        {A::steerNow, "Steer now", {"\r", 1}, S::agent, true, true},
        {A::stop, "Stop", {"esc", 0}, S::agent, true, true},
        {A::chatHistory, "Chat history", {"y", 1}, S::agent, true, false},
        {A::showFiles, "Show Files or Chat", {"f", 5}, S::agent, false, false},
        {A::sessionInfo, "Session info", {"i", 1}, S::agent, false, false},
    };
    return table;
}

std::optional<Shortcut> shortcut(Action action) {
    for (const auto& s : all())
        if (s.action == action) return s;
    return std::nullopt;
}

std::string cap(std::string_view key) {
    if (key == "\t") return "\u21E5";
    if (key == "\r") return "\u21A9";
    if (key == "esc") return "esc";
    if (key == " ") return "space";
    return Text::uppercased(key);
}

std::vector<std::string> Chord::caps() const {
    // {"t", 3} has bits 2 and 1, giving "⇧", "⌘", "T", which label() joins to "⇧⌘T".
    std::vector<std::string> out;
    if (modifiers & Modifiers::control) out.emplace_back("\u2303");
    if (modifiers & Modifiers::option) out.emplace_back("\u2325");
    if (modifiers & Modifiers::shift) out.emplace_back("\u21E7");
    if (modifiers & Modifiers::command) out.emplace_back("\u2318");
    out.push_back(cap(key));
    return out;
}

std::string Chord::label() const {
    std::string out;
    for (const auto& c : caps()) out += c;
    return out;
}

std::string_view rawValue(Section section) {
    switch (section) {
    case Section::tabs: return "Tabs and spaces";
    case Section::page: return "The page";
    case Section::agent: return "Morvane";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::optional<Section> sectionFromRaw(std::string_view text) {
    for (auto s : {Section::tabs, Section::page, Section::agent})
        if (rawValue(s) == text) return s;
    return std::nullopt;
}

const std::set<Action>& alsoInSettings() {
    // Both rows have listed set to false; this set is what lets inSettings() accept them without
    // an override.
    static const std::set<Action> set{Action::newChat, Action::moveChat};
    return set;
}

std::vector<Shortcut> resolved(const Overrides& overrides) {
    // Claims are gathered before any row is built, so a row early in the table can lose its chord
    // to an action that comes later.
    std::vector<std::pair<Chord, Action>> claimed;
    for (const auto& [name, stored] : overrides) {
        auto action = actionFromRaw(name);
        // Unknown names, cleared chords and contextual actions claim nothing.
        if (!action || stored.key.empty() || shortcut(*action)->contextual) continue;
        // Overrides is a sorted map, so if two entries hold the same chord, the first by name
        // makes the claim.
        if (std::none_of(claimed.begin(), claimed.end(), [&](const auto& c) { return c.first == stored.chord(); }))
            claimed.emplace_back(stored.chord(), *action);
    }
    std::vector<Shortcut> out;
    for (auto row : all()) {
        if (!row.contextual) {
            // The user's own entry wins outright, even an empty one, which leaves the row unset.
            // It is not checked against the claims.
            if (auto own = overrides.find(std::string(rawValue(row.action))); own != overrides.end()) {
                row.chord = own->second.chord();
            } else {
                // Only rows on their built-in chord can lose it. If print is stored as {"t", 1}
                // and newTab has no entry, newTab comes out with an empty chord.
                auto claim = std::find_if(claimed.begin(), claimed.end(), [&](const auto& c) { return c.first == row.chord; });
                if (claim != claimed.end() && claim->second != row.action) row.chord = {};
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::optional<Shortcut> conflict(const Chord& chord, Action action, const Overrides& overrides) {
    for (const auto& row : resolved(overrides))
        if (row.chord == chord && row.action != action && !row.contextual && !row.chord.key.empty()) return row;
    return std::nullopt;
}

Overrides assign(const Chord& chord, Action action, const Overrides& overrides) {
    Overrides out = overrides;
    // The losing row gets an empty entry, not an erased one, because without an entry it would
    // fall back to its built-in chord. Giving {"r", 1} to find stores {"", 0} for reload and {"r",
    // 1} for find.
    if (auto taken = conflict(chord, action, overrides)) out[std::string(rawValue(taken->action))] = StoredChord{"", 0};
    auto builtin = shortcut(action);
    // Going back to the built-in chord removes the entry, so the action follows the table again.
    if (builtin && builtin->chord == chord) out.erase(std::string(rawValue(action)));
    else out[std::string(rawValue(action))] = StoredChord{chord.key, chord.modifiers};
    return out;
}

bool isAssignable(const Chord& chord) {
    // Shift alone doesn't qualify: modifiers 2 shares no bit with the mask 1 | 4 | 8.
    if (!(chord.modifiers & (Modifiers::command | Modifiers::option | Modifiers::control))) return false;
    // Compared as whole chords, so {"c", 1} is refused while {"c", 3}, the built-in chord of
    // copyLink, is allowed.
    static const std::array<Chord, 10> reserved{{{"q", 1}, {"h", 1}, {"\t", 1}, {" ", 1}, {"c", 1}, {"v", 1}, {"x", 1}, {"z", 1}, {"a", 1}, {"z", 3}}};
    return std::find(reserved.begin(), reserved.end(), chord) == reserved.end();
}

bool isEditable(Action action) {
    auto row = shortcut(action);
    return row && !row->contextual;
}

bool inSettings(const Shortcut& row, const Overrides& overrides) {
    // An override counts even when it is empty, so a row whose chord the user cleared remains
    // there to be set again.
    return row.listed || alsoInSettings().contains(row.action) || overrides.contains(std::string(rawValue(row.action)));
}

std::vector<std::pair<Section, std::vector<Shortcut>>> overlay(const Overrides& overrides) {
    auto rows = resolved(overrides);
    std::vector<std::pair<Section, std::vector<Shortcut>>> out;
    // A section with nothing to show still gets its pair, with an empty list, so the result has
    // the three sections in this order.
    for (auto section : {Section::tabs, Section::page, Section::agent}) {
        std::vector<Shortcut> shown;
        for (const auto& row : rows)
            if (row.section == section && row.listed && !row.chord.key.empty()) shown.push_back(row);
        out.emplace_back(section, std::move(shown));
    }
    return out;
}

std::string moveChatTitle(bool onTasksPage) { return onTasksPage ? "Back to the task" : "Move chat to its own page"; }

CommandHold::Effect CommandHold::changed(const std::string& key, bool isCommand, bool pressed) {
    // Command keys are put in both sets, so the sets are equal exactly when no other key is down.
    auto onlyCommand = [this] { return !commandDown.empty() && down == commandDown; };
    bool before = onlyCommand();
    if (pressed) {
        down.insert(key);
        if (isCommand) commandDown.insert(key);
    } else {
        // Erased from both sets whatever isCommand says, so a release can't leave a stale entry
        // behind.
        down.erase(key);
        commandDown.erase(key);
    }
    bool now = onlyCommand();
    // Only a press that newly reaches the Command-alone state starts the wait. Command down gives
    // startWaiting, T down gives close, T up gives none although Command is alone again, and a
    // second Command key pressed beside the first also gives none.
    if (now) return pressed && !before ? Effect::startWaiting : Effect::none;
    return before ? Effect::close : Effect::none;
}

}  // namespace morvane::MobileShortcuts
