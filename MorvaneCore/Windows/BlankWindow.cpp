/*
 * Builds the space behind a blank window and settles how spaces relate to windows: the order of
 * regular spaces, the standalone spaces no window shows any more, and the window to use for a
 * given space. A space with a standaloneWindowID belongs to that one window and is kept out of the
 * regular order.
 */
#include "MorvaneCore/Windows/BlankWindow.h"

#include <algorithm>

namespace morvane {

namespace BlankWindow {

// Built on the first call and shared afterwards; callers get a reference to the one constant
// value.
const SpaceTheme& theme() {
    static const SpaceTheme shared = [] {
        SpaceTheme t;
        t.colors = {"#DCDBF3", "#E6E3EF"};
        t.intensity = 0.9;
        t.noise = 0.08;
        t.appearance = "auto";
        t.dark = SpaceTheme::Variant{{"#222337", "#2B273A"}, 0.9, 0.08, false, std::nullopt, false};
        return t;
    }();
    return shared;
}

Made space(UUID window, Date at, UUID id, std::optional<UUID> profileID) {
    std::vector<SidebarItem> containers{
        SidebarItem::container(ContainerKind::favorites(id), UUID::random(), at),
        SidebarItem::container(ContainerKind::pinned(id), UUID::random(), at),
        SidebarItem::container(ContainerKind::today(id), UUID::random(), at),
    };
    // The three container ids are passed by position as favorites, pinned and today, so the order
    // of the list above must not change.
    Space made(id, title, "", theme(), containers[0].id, containers[1].id, containers[2].id, at, profileID, std::nullopt, window);
    return {std::move(made), std::move(containers)};
}

std::vector<UUID> spaceOrder(const std::vector<UUID>& saved, const std::vector<Space>& spaces) {
    std::vector<UUID> regular;
    for (const auto& s : spaces)
        if (!s.standaloneWindowID) regular.push_back(s.id);
    std::vector<UUID> order;
    // Saved ids that are no longer regular spaces fall out, and unsaved ones follow in their own
    // order: saved B, X, A with spaces A, B, C gives B, A, C.
    for (const auto& id : saved)
        if (std::find(regular.begin(), regular.end(), id) != regular.end()) order.push_back(id);
    for (const auto& id : regular)
        if (std::find(saved.begin(), saved.end(), id) == saved.end()) order.push_back(id);
    return order;
}

std::set<UUID> orphans(const std::vector<Space>& spaces, const std::vector<WindowSession>& windows) {
    std::set<UUID> out;
    for (const auto& s : spaces) {
        if (!s.standaloneWindowID) continue;
        // Both must hold: the owning window exists and it is focused on this space. A window that
        // has moved to another space leaves its standalone space an orphan.
        const bool shown = std::any_of(windows.begin(), windows.end(), [&](const WindowSession& w) {
            return w.id == *s.standaloneWindowID && w.focusedSpaceID == s.id;
        });
        if (!shown) out.insert(s.id);
    }
    return out;
}

}  // namespace BlankWindow

namespace SpaceWindow {

UUID window(UUID space, const std::vector<Shown>& windows, UUID lastUsed) {
    if (std::any_of(windows.begin(), windows.end(), [&](const Shown& w) { return w.id == lastUsed && w.space == space; })) return lastUsed;
    auto first = std::find_if(windows.begin(), windows.end(), [&](const Shown& w) { return w.space == space; });
    // When no window shows the space, the last used one is returned, so the result may be showing
    // a different space.
    return first != windows.end() ? first->id : lastUsed;
}

}  // namespace SpaceWindow

}  // namespace morvane
