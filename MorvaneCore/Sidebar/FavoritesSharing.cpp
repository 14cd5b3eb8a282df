/*
 * Plans how spaces of one profile come to share a favourites container, and how to split them
 * again. Equality keys built from saved addresses decide which favourites are the same. Sharing
 * first registers the existing lists, then walks the spaces in order, so earlier entries win over
 * later ones. The result is a plan; the inputs stay untouched.
 */
#include "MorvaneCore/Sidebar/FavoritesSharing.h"

#include <unordered_set>

namespace morvane::FavoritesSharing {

namespace {

using KeyIndex = std::unordered_map<std::string, UUID>;

// The first entry with a key wins; keys already there keep their id.
void index(const std::vector<Entry>& entries, KeyIndex& into) {
    for (const auto& entry : entries)
        if (entry.key) into.try_emplace(*entry.key, entry.id);
}

struct OptionalUUIDHash {
    // The default profile has no id but still needs a place in the map; equality settles any hash
    // collision.
    std::size_t operator()(const std::optional<UUID>& id) const noexcept { return id ? std::hash<UUID>{}(*id) : 0x5bd1e995u; }
};

}  // namespace

std::optional<std::string> key(const SidebarItem& item, const std::vector<SidebarItem>& children) {
    if (const TabData* tab = item.tab()) {
        if (tab->savedURL.empty()) return std::nullopt;
        return "tab " + tab->savedURL;
    }
    if (!item.isSplit()) return std::nullopt;
    std::string out = "split";
    bool any = false;
    for (const auto& child : children) {
        const TabData* tab = child.tab();
        if (!tab) continue;
        // One pane without a saved address voids the whole key, so a split is not matched on part
        // of its panes.
        if (tab->savedURL.empty()) return std::nullopt;
        out += " " + tab->savedURL;
        any = true;
    }
    // Without this, splits with no tab children would all share the key "split" and count as
    // duplicates.
    if (!any) return std::nullopt;
    return out;
}

Plan share(const std::vector<SpaceFavorites>& spaces, const std::vector<ProfileList>& lists, const std::function<UUID()>& newID) {
    Plan plan;
    std::unordered_map<std::optional<UUID>, UUID, OptionalUUIDHash> shared;
    std::unordered_map<UUID, KeyIndex> indexes;
    std::unordered_set<UUID> known;

    for (const auto& list : lists) plan.lists.push_back(list.list);
    for (const auto& list : lists) {
        // The first list of a profile becomes its shared container. Later ones stay in plan.lists
        // but receive no spaces.
        if (shared.try_emplace(list.list.profileID, list.list.containerID).second) {
            KeyIndex keys;
            index(list.items, keys);
            indexes[list.list.containerID] = std::move(keys);
        }
    }
    for (const auto& list : lists) known.insert(list.list.containerID);

    for (const auto& space : spaces) {
        auto found = shared.find(space.profileID);
        if (found == shared.end()) {
            const UUID id = newID();
            plan.created.push_back(id);
            plan.lists.push_back({space.profileID, id});
            known.insert(id);
            found = shared.emplace(space.profileID, id).first;
        }
        const UUID container = found->second;
        plan.containers[space.spaceID] = container;
        // The container is either shared already or was handled for an earlier space, so its items
        // are not moved twice. The space's mapping is recorded before this check.
        if (!known.insert(space.containerID).second) continue;

        KeyIndex& keys = indexes[container];
        // Indexed after the loop, so equal favourites within one space all move. If A holds X
        // twice, both stay, and an X in a later space B maps to A's first.
        std::vector<Entry> kept;
        for (const auto& item : space.items) {
            if (item.key) {
                if (auto same = keys.find(*item.key); same != keys.end()) {
                    plan.duplicates[item.id] = same->second;
                    continue;
                }
            }
            plan.moves.push_back({item.id, container});
            kept.push_back(item);
        }
        index(kept, keys);
        plan.dropped.push_back(space.containerID);
    }
    return plan;
}

std::vector<Split> unshare(const std::vector<SpaceFavorites>& spaces, const std::vector<ProfileFavorites>& lists) {
    std::unordered_set<UUID> sharedContainers;
    for (const auto& list : lists) sharedContainers.insert(list.containerID);
    std::vector<Split> out;
    std::unordered_set<UUID> taken;
    // Spaces outside a shared container are left out. Three spaces on one container get takes =
    // true, false, false, because insert succeeds just once.
    for (const auto& space : spaces)
        if (sharedContainers.contains(space.containerID))
            out.push_back({space.spaceID, space.containerID, taken.insert(space.containerID).second});
    return out;
}

}  // namespace morvane::FavoritesSharing
