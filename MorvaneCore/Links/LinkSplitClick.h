#pragma once
#include <cstdint>
#include <string_view>

namespace morvane {

// Modifier keys as the event bits the link rules read; map GDK's state onto these.
namespace LinkModifiers {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t all = shift | control | option | command;
// From a GdkModifierType value: Ctrl stands for Command, as in the program's shortcuts, Alt for
// Option and Super for the Mac's Control.
std::uint64_t fromGdk(unsigned gdkState);
}  // namespace LinkModifiers

// When a link click opens in a split pane beside the page instead of a tab.
namespace LinkSplitClick {
inline constexpr double freshness = 2.0;  // seconds a click's effects still count as its own

bool isWebLink(std::string_view address);
// Option (with or without Command), without Shift or Control, on a web link.
bool opensSplit(std::string_view address, std::uint64_t modifiers);
// A download that a fresh Option-click started.
bool opensSplit(std::string_view downloadAddress, std::uint64_t clickModifiers, double clickAge);
bool middleClickAddsPane(std::string_view address, bool enabled, int panes, int limit, double clickAge, std::uint64_t modifiers);
}  // namespace LinkSplitClick

}  // namespace morvane
