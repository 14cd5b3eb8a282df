#pragma once
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"
#include "MorvaneCore/Windows/WindowPrefs.h"

namespace morvane {

// A blank window shows a space made for it alone ("This Window", a neutral theme, the window's
// id as the space's standaloneWindowID), kept out of the order of the user's spaces.
namespace BlankWindow {

inline constexpr std::string_view title = "This Window";
const SpaceTheme& theme();

struct Made {
    Space space;
    std::vector<SidebarItem> containers;  // favourites, pinned, today
};
Made space(UUID window, Date at, UUID id, std::optional<UUID> profileID);

// The user's spaces in their saved order: saved ids of regular spaces first (a repeated one
// twice), then the regular spaces the saved order misses, in document order.
std::vector<UUID> spaceOrder(const std::vector<UUID>& saved, const std::vector<Space>& spaces);
// Blank-window spaces whose window no longer shows them.
std::set<UUID> orphans(const std::vector<Space>& spaces, const std::vector<WindowSession>& windows);

}  // namespace BlankWindow

namespace SpaceWindow {
struct Shown {
    UUID id;     // the window
    UUID space;  // the space it shows
};
// The window a space is shown in: the last used one when it shows the space, else the first
// that does, else the last used one anyway.
UUID window(UUID space, const std::vector<Shown>& windows, UUID lastUsed);
}  // namespace SpaceWindow

}  // namespace morvane
