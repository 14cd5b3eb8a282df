#include "MorvaneCore/Foundation/ThreeWayMerge.h"

#include <algorithm>

namespace morvane::ThreeWayMerge {

std::vector<UUID> mergeList(const std::vector<UUID>& base, const std::vector<UUID>& local, const std::vector<UUID>& remote) {
    if (local == base) return remote;
    if (remote == base) return local;
    const std::unordered_set<UUID> inBase(base.begin(), base.end()), inLocal(local.begin(), local.end());

    std::vector<UUID> result;
    result.reserve(remote.size() + local.size());
    std::unordered_set<UUID> held;
    for (const UUID& id : remote) {
        if (inBase.contains(id) && !inLocal.contains(id)) continue;  // removed locally
        result.push_back(id);
        held.insert(id);
    }
    for (std::size_t i = 0; i < local.size(); ++i) {
        const UUID& id = local[i];
        if (inBase.contains(id) || held.contains(id)) continue;
        auto at = result.begin();
        for (std::size_t j = i; j-- > 0;) {
            if (!held.contains(local[j])) continue;
            at = std::find(result.begin(), result.end(), local[j]) + 1;
            break;
        }
        result.insert(at, id);
        held.insert(id);
    }
    std::unordered_set<UUID> seen;
    std::erase_if(result, [&](const UUID& id) { return !seen.insert(id).second; });
    return result;
}

}  // namespace morvane::ThreeWayMerge
