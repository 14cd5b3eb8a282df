/*
 * Declares the identifiers, input facts and row results of the two menus. A caller fills a Facts,
 * asks decides() whether an identifier is covered, and applies the RowState that state() returns.
 * The File menu needs only two flags, passed directly.
 */
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The desktop edition's Tabs menu: its items by identifier and their states.
namespace TabsMenu {
// The first section of TabsMenu::sections(), which copies it on its first call.
inline const std::vector<std::string> head{"newTab", "pinTab", "promoteLittleWindow", "newFolder"};
const std::vector<std::vector<std::string>>& sections();
const std::vector<std::string>& hidden();
inline constexpr std::string_view openIn = "promoteLittleWindow";
inline constexpr std::string_view openInName = "Open Little Window or Peek in\u2026";

// The defaults describe a normal window with no tabs and nothing selected.
struct Facts {
    enum class Selection { none, today, pinned, favorite };
    enum class Window { normal, blank, incognito };
    Selection selection = Selection::none;
    int tabs = 0;
    bool clearableToday = false;
    bool resettablePinned = false;
    Window window = Window::normal;
    bool littleWindowInFront = false;
    bool makingSpace = false;
    bool operator==(const Facts&) const = default;
};

struct RowState {
    // A default RowState is an enabled row with its own title, which is also what state() returns
    // for an identifier without a rule.
    bool enabled = true;
    std::optional<std::string> title;  // none keeps the item's own
    bool operator==(const RowState&) const = default;
};

RowState state(std::string_view identifier, const Facts& facts);
bool decides(std::string_view identifier);
// A space called "Work" gives "Open in Work".
inline std::string openInTitle(std::string_view space) { return "Open in " + std::string(space); }
inline bool showsOpenIn(bool littleWindowWithPage) { return littleWindowWithPage; }
}  // namespace TabsMenu

// The File menu's items and what its close-tab command closes.
namespace FileMenu {
const std::vector<std::vector<std::string>>& sections();
enum class CloseTarget { commandBar, tab, window };
bool shows(std::string_view identifier, bool tabSelected);
std::vector<std::vector<std::string>> shown(bool tabSelected);
CloseTarget closeTab(bool commandBarOpen, bool tabSelected);
}  // namespace FileMenu
// The names stand in the order of the enumerators.
template <> struct RawNames<FileMenu::CloseTarget> {
    static constexpr std::array<std::string_view, 3> names{"commandBar", "tab", "window"};
};

}  // namespace morvane
