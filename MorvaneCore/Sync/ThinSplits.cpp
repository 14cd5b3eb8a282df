/*
 * Dissolves splits that hold at most one tab and moves their remaining children into the parent at
 * the split's place. Only tabs count towards that limit, but any child still in the map is kept.
 * The result names the ids touched: the removed split, its parent if found, and the children
 * moved.
 */
#include "MorvaneCore/Sync/ThinSplits.h"

#include <algorithm>
#include <vector>

namespace morvane::ThinSplits {

std::unordered_set<UUID> collapse(std::unordered_map<UUID, SidebarItem>& items) {
    std::vector<UUID> thin;  // all found before any is dissolved
    for (const auto& [id, item] : items) {
        if (!item.isSplit()) continue;
        int tabs = 0;
        for (const UUID& child : item.children) {
            auto it = items.find(child);
            if (it != items.end() && it->second.isTab()) ++tabs;
        }
        if (tabs <= 1) thin.push_back(id);
    }

    std::unordered_set<UUID> changed;
    for (const UUID& id : thin) {
        auto found = items.find(id);
        if (found == items.end()) continue;
        const SidebarItem split = std::move(found->second);
        items.erase(found);
        std::vector<UUID> kept;
        for (const UUID& child : split.children)
            if (items.contains(child)) kept.push_back(child);

        if (split.parentID) {
            if (auto parent = items.find(*split.parentID); parent != items.end()) {
                auto& children = parent->second.children;
                const std::size_t place = static_cast<std::size_t>(std::find(children.begin(), children.end(), id) - children.begin());
                const std::unordered_set<UUID> moving(kept.begin(), kept.end());
                // Children the parent already lists are taken out too, so none appears twice.
                // `place` was measured before this, hence the clamp below: for a parent [T, S]
                // with T in S, place 1 meets an empty list and becomes 0.
                std::erase_if(children, [&](const UUID& c) { return c == id || moving.contains(c); });
                children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(place, children.size())), kept.begin(), kept.end());
                changed.insert(parent->first);
            }
        }
        for (const UUID& child : kept) {
            items.at(child).parentID = split.parentID;
            changed.insert(child);
        }
        changed.insert(id);
    }
    return changed;
}

}  // namespace morvane::ThinSplits
