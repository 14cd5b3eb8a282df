/*
 * Derives the forms of the document that syncing needs: without standalone windows, without
 * activity marks, without chosen ids, or with its items in id order. The filters return new
 * documents built on withoutItems, while sortItemsForSync reorders this one and must then drop the
 * index. lastActive reads out the tab times that withoutActivity clears.
 */
#include <algorithm>
#include <cstdint>

#include "MorvaneCore/Foundation/UUIDOrder.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

namespace {
constexpr int blankWindowWalk = 64;  // the item and 63 ancestors

// Everything but the items.
SidebarDocument withoutItems(const SidebarDocument& document) {
    // Fields are copied one by one, so a new document field must be added here too, or forSync and
    // removing will lose it.
    SidebarDocument out;
    out.version = document.version;
    out.spaceOrder = document.spaceOrder;
    out.spaces = document.spaces;
    out.favoritesContainerID = document.favoritesContainerID;
    out.profiles = document.profiles;
    out.defaultProfileName = document.defaultProfileName;
    out.profileFavorites = document.profileFavorites;
    out.items.reserve(document.items.size());
    return out;
}
}  // namespace

SidebarDocument SidebarDocument::forSync() const {
    std::unordered_set<UUID> blankContainers;
    for (const auto& space : spaces) {
        if (!space.standaloneWindowID) continue;
        blankContainers.insert({space.favoritesContainerID, space.pinnedContainerID, space.todayContainerID});
    }
    // With no standalone window there is nothing to leave out, and the parent map need not be
    // built.
    if (blankContainers.empty()) return *this;

    std::unordered_map<UUID, std::optional<UUID>> parents;
    parents.reserve(items.size());
    for (const auto& item : items) parents.emplace(item.id, item.parentID);
    auto inBlankWindow = [&](const UUID& id) {
        UUID current = id;
        // The bound also ends a walk round a cycle. An item whose chain reaches no such container
        // within these looks is kept.
        for (int looked = 0; looked < blankWindowWalk; ++looked) {
            if (blankContainers.contains(current)) return true;
            auto it = parents.find(current);
            if (it == parents.end() || !it->second) return false;
            current = *it->second;
        }
        return false;
    };

    SidebarDocument out = withoutItems(*this);
    std::erase_if(out.spaces, [](const Space& space) { return space.standaloneWindowID.has_value(); });
    for (const auto& item : items)
        if (!inBlankWindow(item.id)) out.items.push_back(item);
    return out;
}

SidebarDocument SidebarDocument::withoutActivity() const& { return SidebarDocument(*this).withoutActivity(); }

// Works in place on a document about to be given up; the const overload makes a copy and hands it
// to this one.
SidebarDocument SidebarDocument::withoutActivity() && {
    for (auto& item : items) {
        if (TabData* tab = item.tab()) {
            tab->timeLastActiveAt.reset();
        } else if (SplitData* split = item.split()) {
            split->timeLastActiveAt.reset();
            split->focusTabID.reset();
        }
    }
    // *this is an lvalue even here, so without the move the whole document would be copied.
    return std::move(*this);
}

void SidebarDocument::sortItemsForSync() {
    // Sorting positions and moving each item once is cheaper than moving items while sorting.
    std::vector<std::uint32_t> order(items.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Being stable, the sort keeps items with equal ids in their present order.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return precedes(items[a].id, items[b].id); });
    std::vector<SidebarItem> sorted;
    sorted.reserve(items.size());
    for (std::uint32_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
    index_.invalidate();
}

// Removes the named items and their entries in the remaining children lists. Items below a removed
// one stay, with their parentID unchanged, unless `ids` names them as well.
SidebarDocument SidebarDocument::removing(const std::unordered_set<UUID>& ids) const {
    if (ids.empty()) return *this;
    SidebarDocument out = withoutItems(*this);
    for (const auto& item : items) {
        if (ids.contains(item.id)) continue;
        out.items.push_back(item);
        std::erase_if(out.items.back().children, [&](const UUID& child) { return ids.contains(child); });
    }
    return out;
}

// Splits have a time of their own, but it is not included. If an id occurs twice, the later item's
// time wins.
std::unordered_map<UUID, Date> SidebarDocument::lastActive() const {
    std::unordered_map<UUID, Date> out;
    for (const auto& item : items)
        if (const TabData* tab = item.tab(); tab && tab->timeLastActiveAt) out[item.id] = *tab->timeLastActiveAt;
    return out;
}

}  // namespace morvane
