/*
 * Picks one candidate from each source, compares their times and returns the winner together with
 * what is left of the closed pinned tabs and the Peek. The inputs are not changed; the caller has
 * to store the remainders from the decision, or the same item would be offered again. Archived
 * tabs and the favorite have no remainder here.
 */
#include "MorvaneCore/TabLife/ReopenClosedTab.h"

#include <algorithm>

namespace morvane::ReopenClosedTab {

// A Peek answers with the tab it was opened from, which may be none; the other kinds answer with
// their own id.
std::optional<UUID> tabID(const Restoration& restoration) {
    return std::visit(
        [](const auto& r) -> std::optional<UUID> {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, Peek>)
                return r.tabID;
            else
                return r.id;
        },
        restoration);
}

std::optional<Decision> next(const std::vector<ClosedPinnedTab>& closedPinned, const std::optional<ClosedPeek>& closedPeek,
                             const std::vector<ArchivedTab>& archived, const TabTest& isPinnedTabAvailable,
                             const TabTest& isTabSelected, const TabTest& isInCurrentSpace,
                             const std::optional<RemovedFavorite>& removedFavorite) {
    auto inSpace = [&](const UUID& id) { return !isInCurrentSpace || isInCurrentSpace(id); };

    std::vector<ClosedPinnedTab> pinned = closedPinned;
    std::optional<std::size_t> pinnedAt;
    // Entries that are unavailable or already selected are dropped, while those of another space
    // are passed over but kept. The walk ends at the first match, so for gone, other space, good,
    // gone, pinnedAt is 1 and the last entry stays unexamined.
    for (std::size_t i = 0; i < pinned.size();) {
        const UUID& id = pinned[i].id;
        if (!isPinnedTabAvailable(id) || isTabSelected(id)) {
            pinned.erase(pinned.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (inSpace(id)) {
            pinnedAt = i;
            break;
        }
        ++i;
    }

    std::optional<ClosedPeek> peek;
    // Under a space test a Peek without a source tab cannot compete, but it is still handed back
    // as remaining.
    if (closedPeek && (!isInCurrentSpace || (closedPeek->tabID && isInCurrentSpace(*closedPeek->tabID)))) peek = closedPeek;

    auto archivedCandidate = std::find_if(archived.begin(), archived.end(), [&](const ArchivedTab& t) { return inSpace(t.id); });
    bool hasArchived = archivedCandidate != archived.end();

    if (!pinnedAt && !peek && !hasArchived && !removedFavorite) return std::nullopt;

    // A missing candidate is older than any real date.
    const Date distantPast = Date::min();
    Date pinnedTime = pinnedAt ? pinned[*pinnedAt].closedAt : distantPast;
    Date peekTime = peek ? peek->closedAt : distantPast;
    Date archivedTime = hasArchived ? archivedCandidate->archivedAt : distantPast;

    // Equal times go to the favorite, then the pinned tab, the Peek and the archived tab, because
    // each test asks only that no rival is later. The favorite is not subject to the space test.
    if (removedFavorite && !(removedFavorite->removedAt < std::max({pinnedTime, peekTime, archivedTime})))
        return Decision{Favorite{removedFavorite->id}, pinned, closedPeek};
    if (pinnedAt && !(pinnedTime < peekTime) && !(pinnedTime < archivedTime)) {
        ClosedPinnedTab chosen = pinned[*pinnedAt];
        pinned.erase(pinned.begin() + static_cast<std::ptrdiff_t>(*pinnedAt));
        return Decision{Pinned{chosen.id, chosen.url, chosen.title, chosen.paneStates}, pinned, closedPeek};
    }
    if (peek && !(peekTime < archivedTime)) return Decision{Peek{peek->url, peek->tabID}, pinned, std::nullopt};
    if (hasArchived) return Decision{Archived{archivedCandidate->id}, pinned, closedPeek};
    return std::nullopt;
}

}  // namespace morvane::ReopenClosedTab
