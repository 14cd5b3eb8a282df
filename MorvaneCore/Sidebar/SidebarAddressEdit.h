#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

// Editing the current tab's address from the sidebar: what a click does, what a committed text
// means and the size of the in-place panel.
namespace SidebarAddressEdit {
enum class Click { editInPlace, commandBarEditURL, commandBarNewTab };

struct Commit {
    enum class Kind { load, newTab, none };
    Kind kind = Kind::none;
    std::string address;
    bool operator==(const Commit&) const = default;
};

inline Click click(bool editInPlace, bool hasTab) {
    if (!hasTab) return Click::commandBarNewTab;
    return editInPlace ? Click::editInPlace : Click::commandBarEditURL;
}
inline Click toolbarClick(bool developer, bool editInPlace, bool hasTab) { return click(developer || editInPlace, hasTab); }
// An address is made the way the address bar makes one (files allowed, ~ as `home`); anything else
// is a search. A pinned tab opens another host in a new tab.
Commit commit(std::string_view typed, std::string_view currentURL, bool pinned, const std::function<std::string(std::string_view)>& searchURL,
              std::string_view home);
}  // namespace SidebarAddressEdit

namespace SidebarAddressOutsideClick {
inline bool closesBar(bool barOpen, bool inFloatingSidebar) { return barOpen && inFloatingSidebar; }
inline bool endsEdit(bool editing, bool inSidebarsWindow, bool onField) { return editing && inSidebarsWindow && !onField; }
}  // namespace SidebarAddressOutsideClick

namespace SidebarAddressPanel {
inline constexpr double fieldMin = 240, fieldMax = 610, caretRoom = 2, chrome = 110, windowMargin = 8;
inline constexpr double inputHeight = 45, rowHeight = 46, rowGap = 4, rowsTop = 6, bottomPadding = 10.5, cornerRadius = 10, fontSize = 13;
double width(double textWidth, double available);
double height(int rows);
}  // namespace SidebarAddressPanel

}  // namespace morvane
