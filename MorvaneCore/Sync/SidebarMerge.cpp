/*
 * Merges a sidebar from a common base, a local copy and a remote copy. `merge` settles the
 * document's own fields and hands the items to `mergeItems`, which merges each id through
 * `mergeItem` and `mergeData` and then repairs the tree. The repair depends on its order: parents
 * are settled first, child lists are filtered against those parents, unlisted children are
 * appended, and only then are splits collapsed. The lookup tables point into the input vectors, so
 * these must stay unchanged while the merge runs.
 */
#include "MorvaneCore/Sync/SidebarMerge.h"

#include <algorithm>

#include "MorvaneCore/Sync/ThinSplits.h"

namespace morvane::SidebarMerge {

namespace {

// Remote's value unless only local changed it.
template <class T>
const T& keepLocal(const T& base, const T& local, const T& remote) {
    // With base 1, local 2 and remote 1 this gives 2; with remote 3 it gives 3. The result refers
    // to one of the arguments, so it must not outlive them.
    return local != base && remote == base ? local : remote;
}

// Remote's on a tie.
std::optional<Date> later(const std::optional<Date>& local, const std::optional<Date>& remote) {
    if (local && remote) return *remote >= *local ? remote : local;
    // A missing date loses to a present one, so one side clearing its date does not erase the
    // other's.
    return local ? local : remote;
}

using Table = std::unordered_map<UUID, const SidebarItem*>;

Table table(const std::vector<SidebarItem>& items) {
    Table out;
    out.reserve(items.size());
    for (const SidebarItem& item : items) out.emplace(item.id, &item);  // the first one stays
    return out;
}

const SidebarItem* find(const Table& table, const UUID& id) {
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

constexpr int ancestorSteps = 64;  // also ends a walk caught in a cycle of removed items

}  // namespace

ItemData mergeData(const ItemData& base, const ItemData& local, const ItemData& remote) {
    if (local == base) return remote;
    if (remote == base) return local;
    const auto *bt = std::get_if<TabData>(&base), *lt = std::get_if<TabData>(&local), *rt = std::get_if<TabData>(&remote);
    if (bt && lt && rt) {
        // Activity times differ on nearly every sync, so they are blanked before asking whether
        // remote edited the tab. If local changed the address and remote only moved the time from
        // 10 to 30, local's tab is kept with the later of the two times. If remote edited anything
        // else, its whole tab is taken, without mixing in local's fields.
        TabData b = *bt, r = *rt;
        b.timeLastActiveAt = r.timeLastActiveAt = std::nullopt;
        TabData out = r == b ? *lt : *rt;  // remote changed nothing but the time: local's tab
        out.timeLastActiveAt = later(lt->timeLastActiveAt, rt->timeLastActiveAt);
        return out;
    }
    const auto *bs = std::get_if<SplitData>(&base), *ls = std::get_if<SplitData>(&local), *rs = std::get_if<SplitData>(&remote);
    if (bs && ls && rs) {
        // The focused tab is blanked together with the time, so switching focus on remote does not
        // discard local's other edits to the split. Both fields are then merged by themselves.
        SplitData b = *bs, r = *rs;
        b.focusTabID = r.focusTabID = std::nullopt;
        b.timeLastActiveAt = r.timeLastActiveAt = std::nullopt;
        SplitData out = r == b ? *ls : *rs;
        out.focusTabID = keepLocal(bs->focusTabID, ls->focusTabID, rs->focusTabID);
        out.timeLastActiveAt = later(ls->timeLastActiveAt, rs->timeLastActiveAt);
        return out;
    }
    // Both sides changed the data and the three are not all tabs or all splits, so there is
    // nothing to merge field by field.
    return remote;
}

std::optional<SidebarItem> mergeItem(const SidebarItem* base, const SidebarItem* local, const SidebarItem* remote) {
    // Without a base entry, an item that only one side has is an addition there, not a removal by
    // the other.
    if (!base) {
        if (remote) return *remote;  // new on both sides: remote's
        if (local) return *local;
        return std::nullopt;
    }
    if (!local || !remote) return std::nullopt;  // a removal beats an edit
    if (*local == *base) return *remote;
    if (*remote == *base) return *local;
    // Starting from remote's copy means that a field not merged below keeps remote's value. A new
    // item field needs its own line here if local edits to it are to survive.
    SidebarItem out = *remote;
    out.parentID = keepLocal(base->parentID, local->parentID, remote->parentID);
    out.title = keepLocal(base->title, local->title, remote->title);
    out.isUnread = keepLocal(base->isUnread, local->isUnread, remote->isUnread);
    out.folderIcon = keepLocal(base->folderIcon, local->folderIcon, remote->folderIcon);
    out.folderSymbol = keepLocal(base->folderSymbol, local->folderSymbol, remote->folderSymbol);
    out.liveFolder = keepLocal(base->liveFolder, local->liveFolder, remote->liveFolder);
    out.tabGroup = keepLocal(base->tabGroup, local->tabGroup, remote->tabGroup);
    out.children = mergeList(base->children, local->children, remote->children);
    out.data = mergeData(base->data, local->data, remote->data);
    return out;
}

std::vector<SidebarItem> mergeItems(const std::vector<SidebarItem>& base, const std::vector<SidebarItem>& local,
                                    const std::vector<SidebarItem>& remote) {
    const Table b = table(base), l = table(local), r = table(remote);

    // Remote's order comes first, then the items only local has. An id found only in the base was
    // removed by both sides and is not listed.
    std::vector<UUID> ids;
    ids.reserve(remote.size() + local.size());
    {
        std::unordered_set<UUID> listed;
        listed.reserve(remote.size() + local.size());
        for (const SidebarItem& item : remote)
            if (listed.insert(item.id).second) ids.push_back(item.id);
        for (const SidebarItem& item : local)
            if (!r.contains(item.id) && listed.insert(item.id).second) ids.push_back(item.id);
    }

    std::unordered_map<UUID, SidebarItem> merged;
    merged.reserve(ids.size());
    for (const UUID& id : ids)
        if (auto item = mergeItem(find(b, id), find(l, id), find(r, id))) merged.emplace(id, std::move(*item));

    // Orphans move up to the nearest ancestor that survived, walking the sides' own links.
    for (auto& [id, item] : merged) {
        // Suppose remote moved a tab into folder B, which lies in A, while local removed B. The
        // tab's parent B is not in `merged`, remote's link from B leads to A, and the tab is put
        // under A. If the walk finds no survivor, the parent link stays as it was.
        if (!item.parentID || merged.contains(*item.parentID)) continue;
        UUID current = *item.parentID;
        for (int step = 0; step < ancestorSteps; ++step) {
            const SidebarItem* known = find(l, current);
            if (!known) known = find(r, current);
            if (!known) known = find(b, current);
            if (!known || !known->parentID) break;
            current = *known->parentID;
            if (merged.contains(current)) {
                item.parentID = current;
                break;
            }
        }
    }

    // Child lists name only the items that name them as parent, each once.
    std::unordered_map<UUID, std::unordered_set<UUID>> childSets;
    childSets.reserve(merged.size());
    for (auto& [id, item] : merged) {
        auto& held = childSets[id];
        // This compares final parent links, so it must run after the orphans have moved. `held`
        // remembers the children kept, which drops repeats here and tells the next loop what is
        // already listed.
        std::erase_if(item.children, [&, &parent = id](const UUID& child) {
            auto it = merged.find(child);
            return it == merged.end() || it->second.parentID != parent || !held.insert(child).second;
        });
    }
    // An item placed under a parent whose merged list lacks it lands at the end of that list.
    for (const UUID& id : ids) {
        // Going through `ids` instead of the hash map keeps the order of appended children
        // predictable.
        auto it = merged.find(id);
        if (it == merged.end() || !it->second.parentID) continue;
        const UUID parent = *it->second.parentID;
        auto p = merged.find(parent);
        if (p == merged.end()) continue;
        if (childSets[parent].insert(id).second) p->second.children.push_back(id);
    }

    ThinSplits::collapse(merged);

    std::vector<SidebarItem> out;
    out.reserve(merged.size());
    // An entry that is no longer in the map after the collapse is skipped. Each id occurs once in
    // `ids`, so no item is moved out twice.
    for (const UUID& id : ids)
        if (auto it = merged.find(id); it != merged.end()) out.push_back(std::move(it->second));
    return out;
}

SidebarDocument merge(const SidebarDocument& base, const SidebarDocument& local, const SidebarDocument& remote) {
    SidebarDocument out = remote;
    out.version = std::max(local.version, remote.version);
    out.items = mergeItems(base.items, local.items, remote.items);
    out.spaces = mergeByID(base.spaces, local.spaces, remote.spaces);

    std::unordered_set<UUID> spaces, ordered;
    for (const Space& space : out.spaces) spaces.insert(space.id);
    out.spaceOrder.clear();
    // The merged order may still name a space that did not survive, or name one twice; both are
    // dropped.
    for (const UUID& id : mergeList(base.spaceOrder, local.spaceOrder, remote.spaceOrder))
        if (spaces.contains(id) && ordered.insert(id).second) out.spaceOrder.push_back(id);
    // Spaces the order does not mention go to its end, so every merged space has a place in it.
    // With spaces A, B, C and the order C, A, the result is C, A, B.
    for (const Space& space : out.spaces)
        if (ordered.insert(space.id).second) out.spaceOrder.push_back(space.id);

    // Profiles and their favorites are each merged as one value: if both sides changed them,
    // local's changes are not combined with remote's.
    out.profiles = keepLocal(base.profiles, local.profiles, remote.profiles);
    out.profileFavorites = keepLocal(base.profileFavorites, local.profileFavorites, remote.profileFavorites);
    return out;
}

}  // namespace morvane::SidebarMerge
