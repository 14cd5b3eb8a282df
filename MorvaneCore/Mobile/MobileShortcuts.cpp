/*
 * Holds two fixed tables, one of stored action names and one of built-in shortcuts, and the
 * lookups over them. Names and actions convert by position, so the name table depends on the order
 * of the Action enum. The shortcut table carries the action in each row and is searched by it
 * instead. Nothing here changes after it is built.
 */
#include "MorvaneCore/Mobile/MobileShortcuts.h"

#include <array>

namespace morvane::MobileShortcuts {

namespace {
// Entry i is the name of the action with value i. A new action needs its name at the same position
// and the array size raised; a name out of place would make stored settings read back as another
// action.
constexpr std::array<std::string_view, 33> names{
    "newTab", "closeTab", "reopenClosedTab", "nextTab", "previousTab", "pinTab", "newFolder", "nextSpace", "previousSpace",
    "toggleSidebar", "addressBar", "find", "reload", "back", "forward", "copyLink", "splitView", "print", "settings",
    "library", "downloads", "newLittleWindow", "askMorvane", "newTask", "newChat", "moveChat", "takeOver", "allow",
    "steerNow", "stop", "chatHistory", "showFiles", "sessionInfo"};
}

// Indexes without a bounds check, so the action must be one of the enum's own cases.
std::string_view rawValue(Action action) { return names[std::size_t(action)]; }

std::optional<Action> actionFromRaw(std::string_view text) {
    // The match is exact and case-sensitive; a name that is not in the table gives none.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return Action(i);
    return std::nullopt;
}

const std::vector<Action>& allActions() {
    // Built on the first call and shared afterwards, so the returned reference stays valid while
    // the program runs.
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
    // Each row gives action, title, chord, section, listed and contextual, in that order. Modifier
    // numbers are sums of the bits: 3 is command with shift, 5 command with option, 10 shift with
    // control.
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
    // Returns a copy of the first row for the action, so each action should have one row.
    for (const auto& s : all())
        if (s.action == action) return s;
    return std::nullopt;
}

}  // namespace morvane::MobileShortcuts
