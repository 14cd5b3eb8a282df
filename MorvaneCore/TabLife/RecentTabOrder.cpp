/*
 * Builds the switcher's cards in two passes: entries are first gathered into groups, one per split
 * or single tab, and the groups that were ever active are then ranked. The plain list of tabs to
 * open is read off the finished cards, so both follow the same order.
 */
#include "MorvaneCore/TabLife/RecentTabOrder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace morvane {

bool RecentTabOrder::listsPane(bool selected, bool pinned, bool loaded, bool closedWithCmdW) {
    // A selected tab is listed regardless of the other flags; otherwise Command-W hides it, and a
    // pinned tab needs a loaded page.
    return selected || (!closedWithCmdW && (!pinned || loaded));
}

std::vector<RecentTabOrder::Card> RecentTabOrder::cards(const std::vector<Entry>& entries, std::optional<UUID> current) {
    using Time = std::chrono::system_clock::time_point;
    struct Group {
        UUID key;
        bool split = false;
        std::vector<UUID> panes;
        std::optional<std::pair<UUID, Time>> newest;
    };
    std::vector<Group> groups;
    std::set<UUID> seen;
    for (const Entry& entry : entries) {
        // When an id comes twice, its first entry alone decides its split and its time.
        if (!seen.insert(entry.id).second) continue;
        UUID key = entry.split.value_or(entry.id);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back({key, entry.split.has_value(), {}, std::nullopt});
            // Adding to the vector may move its elements, so the iterator is taken afresh.
            group = groups.end() - 1;
        }
        group->panes.push_back(entry.id);
        // Any real time is later than the distant past; equal times keep the earlier entry.
        if (entry.lastActive && (!group->newest || *entry.lastActive > group->newest->second))
            group->newest = std::pair{entry.id, *entry.lastActive};
    }

    struct Ranked {
        Card card;
        Time newest;
        bool holdsCurrent;
        std::size_t appeared;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        // This holds for the current tab's group too: without any time it gets no card.
        if (!g.newest) continue;
        bool holdsCurrent = current && std::find(g.panes.begin(), g.panes.end(), *current) != g.panes.end();
        // The card opens the current tab if it is one of the panes, else the pane used last.
        ranked.push_back({Card{g.key, g.panes, holdsCurrent ? *current : g.newest->first, g.split}, g.newest->second,
                          holdsCurrent, i});
    }
    // With the current tab in a group last used at 5 and others at 9, 7 and 9, the order is 5, 9,
    // 9, 7. The position of first appearance settles ties, which std::sort alone would leave in no
    // fixed order.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.holdsCurrent != b.holdsCurrent) return a.holdsCurrent;
        if (a.newest != b.newest) return a.newest > b.newest;
        return a.appeared < b.appeared;
    });
    std::vector<Card> out;
    for (Ranked& r : ranked) out.push_back(std::move(r.card));
    return out;
}

std::vector<UUID> RecentTabOrder::ordered(const std::vector<Entry>& entries, std::optional<UUID> current) {
    std::vector<UUID> out;
    for (const Card& card : cards(entries, current)) out.push_back(card.opens);
    return out;
}

}  // namespace morvane
