#pragma once
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// Three-way merges of lists, taking base, local and remote: what one side changed survives,
// where both changed the same thing remote wins, and a removal beats an edit.
namespace morvane::SidebarMerge {

std::vector<UUID> mergeList(const std::vector<UUID>& base, const std::vector<UUID>& local, const std::vector<UUID>& remote);

// Element by element for values with a UUID `id`, compared by whole-value equality: remote's
// elements in remote's order, then local additions in local's order.
template <class T>
std::vector<T> mergeByID(const std::vector<T>& base, const std::vector<T>& local, const std::vector<T>& remote) {
    auto table = [](const std::vector<T>& list) {
        std::unordered_map<UUID, const T*> out;
        out.reserve(list.size());
        for (const T& value : list) out.emplace(value.id, &value);  // the first one stays
        return out;
    };
    const auto b = table(base), l = table(local), r = table(remote);
    auto find = [](const auto& t, const UUID& id) -> const T* {
        auto it = t.find(id);
        return it == t.end() ? nullptr : it->second;
    };
    std::vector<UUID> ids;
    std::unordered_set<UUID> listed;
    for (const T& value : remote)
        if (listed.insert(value.id).second) ids.push_back(value.id);
    for (const T& value : local)
        if (!r.contains(value.id) && listed.insert(value.id).second) ids.push_back(value.id);

    std::vector<T> out;
    out.reserve(ids.size());
    for (const UUID& id : ids) {
        const T *inBase = find(b, id), *inLocal = find(l, id), *inRemote = find(r, id);
        if (!inBase) {
            out.push_back(inRemote ? *inRemote : *inLocal);
        } else if (inLocal && inRemote) {
            if (*inLocal == *inBase) out.push_back(*inRemote);
            else if (*inRemote == *inBase) out.push_back(*inLocal);
            else out.push_back(*inRemote);
        }  // removed on one side: gone
    }
    return out;
}

// The sidebar document merged three ways. After the per-item merge the tree is repaired: an
// item whose parent is gone moves up to the nearest surviving ancestor, child lists follow the
// parent links, and thin splits are dissolved. Nothing fails.
SidebarDocument merge(const SidebarDocument& base, const SidebarDocument& local, const SidebarDocument& remote);
std::vector<SidebarItem> mergeItems(const std::vector<SidebarItem>& base, const std::vector<SidebarItem>& local,
                                    const std::vector<SidebarItem>& remote);
// None means removed.
std::optional<SidebarItem> mergeItem(const SidebarItem* base, const SidebarItem* local, const SidebarItem* remote);
ItemData mergeData(const ItemData& base, const ItemData& local, const ItemData& remote);

}  // namespace morvane::SidebarMerge
