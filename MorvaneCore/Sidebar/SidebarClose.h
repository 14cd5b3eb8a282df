#pragma once
#include <string>
#include <string_view>

namespace morvane {

// What the close button of a tab or split row does, and what the close command does.
namespace SidebarClose {
enum class Action { keep, archive };

struct Button {
    Action action = Action::archive;
    std::string help;
    bool minus() const { return action == Action::keep; }
    bool operator==(const Button&) const = default;
};

struct SplitButtons {
    bool perPane = false;  // the button goes to each pane, not to the whole row
    Button button;
    bool operator==(const SplitButtons&) const = default;
};

Button tab(bool pinned, bool current, bool navigatedAway, bool peeked);
SplitButtons split(bool pinned, bool current);
inline Action commandW(bool anyToday) { return anyToday ? Action::archive : Action::keep; }
}  // namespace SidebarClose

// When navigating inside a pinned tab leaves it for a new one: only the hosts count.
namespace PinnedNavigation {
// False for a link without a host; true from a page without one.
bool linkLeavesHost(std::string_view address, std::string_view from);
// An empty host is compared like any other.
bool typedURLOpensNewTab(std::string_view address, std::string_view from);
}  // namespace PinnedNavigation

}  // namespace morvane
