/*
 * Holds the Tabs and File menu layouts as lists of identifiers, built once on first use, and works
 * out rows and close targets from facts the caller passes in. In the Tabs menu, state() gives the
 * row for an identifier that decides() accepts. In the File menu, shown() filters sections()
 * through shows(). Apart from the constant lists nothing is kept between calls.
 */
#include "MorvaneCore/Windows/ShellMenus.h"

#include <algorithm>

namespace morvane {

namespace TabsMenu {

const std::vector<std::vector<std::string>>& sections() {
    static const std::vector<std::vector<std::string>> all{head, {"nextTab", "previousTab", "revealTab"}, {"clearToday", "resetSpaceTabs"}};
    return all;
}

const std::vector<std::string>& hidden() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 1; i <= 9; ++i) out.push_back("item" + std::to_string(i));
        for (const char* id : {"recentTab", "favoriteTab", "renameTab", "duplicateTab", "resetTab", "muteTab"}) out.push_back(id);
        return out;
    }();
    return all;
}

// Keep this list in step with state(). newTab is listed without a rule there, so it gets the
// default row: enabled, with its own title.
bool decides(std::string_view identifier) {
    static constexpr std::string_view decided[] = {"newTab", "pinTab", "newFolder", "nextTab", "previousTab", "revealTab", "clearToday", "resetSpaceTabs"};
    return std::find(std::begin(decided), std::end(decided), identifier) != std::end(decided);
}

RowState state(std::string_view identifier, const Facts& facts) {
    using Selection = Facts::Selection;
    using Window = Facts::Window;
    const bool free = !facts.littleWindowInFront && !facts.makingSpace;
    const bool selected = facts.selection != Selection::none;
    if (identifier == "pinTab") {
        if (!selected) return {false, "Pin Tab"};
        const bool pinned = facts.selection == Selection::pinned || facts.selection == Selection::favorite;
        // The title follows the selection even when the row is disabled, so a pinned tab in a
        // blank window reads "Unpin Tab" in grey.
        return {free && facts.window != Window::blank, pinned ? "Unpin Tab" : "Pin Tab"};
    }
    // Unlike the rows built on `free`, this one stays enabled with a little window in front.
    if (identifier == "newFolder") return {!facts.makingSpace && facts.window != Window::blank, std::nullopt};
    // With a tab selected there must be a second one to move to; with none selected, a single tab
    // is enough.
    if (identifier == "nextTab" || identifier == "previousTab") return {free && facts.tabs > (selected ? 1 : 0), std::nullopt};
    if (identifier == "revealTab") return {free && selected, std::nullopt};
    if (identifier == "clearToday") return {free && facts.clearableToday, std::nullopt};
    if (identifier == "resetSpaceTabs") return {free && facts.resettablePinned && facts.window == Window::normal, std::nullopt};
    return {};
}

}  // namespace TabsMenu

namespace FileMenu {

const std::vector<std::vector<std::string>>& sections() {
    static const std::vector<std::vector<std::string>> all{
        {"newTab", "newWindow", "newBlankWindow", "newIncognitoWindow", "newLittleWindow", "reopenClosedTab"},
        {"editURL"},
        {"newProfile", "newEasel"},
        {"closeWindow", "closeTab"},
        {"share", "capturePage", "captureFullPage", "capturePortrait", "savePageAs", "print"},
    };
    return all;
}

bool shows(std::string_view identifier, bool tabSelected) { return identifier != "closeTab" || tabSelected; }

std::vector<std::vector<std::string>> shown(bool tabSelected) {
    std::vector<std::vector<std::string>> out;
    for (const auto& section : sections()) {
        std::vector<std::string> kept;
        for (const auto& id : section)
            if (shows(id, tabSelected)) kept.push_back(id);
        // A section left empty would be dropped, though closeWindow keeps its section alive when
        // closeTab goes.
        if (!kept.empty()) out.push_back(std::move(kept));
    }
    return out;
}

// Without a selected tab the window is the target even while the command bar is open.
CloseTarget closeTab(bool commandBarOpen, bool tabSelected) {
    if (!tabSelected) return CloseTarget::window;
    return commandBarOpen ? CloseTarget::commandBar : CloseTarget::tab;
}

}  // namespace FileMenu

}  // namespace morvane
