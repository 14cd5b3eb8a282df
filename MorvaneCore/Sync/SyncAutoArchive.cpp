/*
 * Decides by dates alone which auto-archived tabs are still listed and which archivings from
 * elsewhere are not followed.
 */
#include "MorvaneCore/Sync/SyncAutoArchive.h"

#include <chrono>

namespace morvane::SyncAutoArchive {

namespace {
std::chrono::duration<double> secondsOf(double s) { return std::chrono::duration<double>(s); }
}  // namespace

std::map<UUID, Date> listed(const std::vector<std::pair<UUID, Date>>& archived, Date now) {
    std::map<UUID, Date> out;
    for (const auto& [id, at] : archived) {
        // A tab archived exactly `listedFor` ago is already dropped.
        if (std::chrono::duration<double>(now - at) >= secondsOf(listedFor)) continue;
        auto [it, added] = out.try_emplace(id, at);
        if (!added && it->second < at) it->second = at;
    }
    return out;
}

std::unordered_set<UUID> undone(const std::map<UUID, Date>& archived, const std::unordered_map<UUID, Date>& seen,
                                const std::function<AutoArchiveChoice(const UUID&)>& limit) {
    std::unordered_set<UUID> out;
    for (const auto& [id, at] : archived) {
        auto it = seen.find(id);
        if (it == seen.end()) continue;
        const AutoArchiveChoice choice = limit(id);
        // With a threshold of 3600 seconds and a tab archived at 10000, last use at 7000 gives
        // -3000, above -3600, so the archiving is undone. Last use at 6400 gives exactly -3600 and
        // it stands. Use after the archiving gives a positive difference.
        if (!choice || std::chrono::duration<double>(it->second - at) > -secondsOf(seconds(*choice))) out.insert(id);
    }
    return out;
}

}  // namespace morvane::SyncAutoArchive
