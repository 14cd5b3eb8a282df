#pragma once
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// Three-way merges of lists, taking base, local and remote: what one side changed survives,
// where both changed the same thing remote wins, and a removal beats an edit.
namespace morvane::ThreeWayMerge {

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

}  // namespace morvane::ThreeWayMerge
