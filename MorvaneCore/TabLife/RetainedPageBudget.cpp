/*
 * Chooses which discarded, hidden and idle pages to unload by sorting them from newest to oldest
 * and taking from the far end.
 */
#include "MorvaneCore/TabLife/RetainedPageBudget.h"

#include <algorithm>

namespace morvane::RetainedPageBudget {

std::vector<UUID> unloads(const std::vector<Page>& pages, int budget, int limit) {
    std::vector<const Page*> retained;
    // Requiring hiddenAt here is what lets the sort dereference it.
    for (const Page& page : pages)
        if (page.discarded && !page.visible && !page.busy && page.hiddenAt) retained.push_back(&page);
    std::size_t keep = static_cast<std::size_t>(std::max(budget, 0));
    if (retained.size() <= keep || limit < 1) return {};
    // The byte order of identifiers is the order of their upper-case text.
    std::stable_sort(retained.begin(), retained.end(), [](const Page* a, const Page* b) {
        if (*a->hiddenAt != *b->hiddenAt) return *a->hiddenAt > *b->hiddenAt;
        return a->id < b->id;
    });
    std::vector<UUID> out;
    // With 35 retained, budget 32 and limit 8, indices 34, 33 and 32 go; with 45, only 8 of the 13
    // surplus pages do.
    for (std::size_t i = retained.size(); i > keep && out.size() < static_cast<std::size_t>(limit); --i)
        out.push_back(retained[i - 1]->id);
    return out;
}

}  // namespace morvane::RetainedPageBudget
