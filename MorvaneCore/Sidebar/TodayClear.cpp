/*
 * Works row by row: one selected or playing tab keeps its whole row. Both public functions share
 * that test, so they agree on whether there is anything to clear.
 */
#include "MorvaneCore/Sidebar/TodayClear.h"

#include <algorithm>

namespace morvane::TodayClear {
namespace {
bool spared(const Row& row, const std::unordered_set<UUID>& selected, const std::unordered_set<UUID>& playing) {
    return std::any_of(row.tabs.begin(), row.tabs.end(), [&](const UUID& tab) { return selected.contains(tab) || playing.contains(tab); });
}
}  // namespace

std::vector<UUID> archived(const std::vector<Row>& rows, const std::unordered_set<UUID>& selected, const std::unordered_set<UUID>& playing) {
    std::vector<UUID> out;
    for (const Row& row : rows)
        if (!spared(row, selected, playing)) out.insert(out.end(), row.tabs.begin(), row.tabs.end());
    return out;
}

bool archivesAny(const std::vector<Row>& rows, const std::unordered_set<UUID>& selected, const std::unordered_set<UUID>& playing) {
    // A row without tabs is not spared yet adds nothing to `archived`, so it must not count here.
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return !row.tabs.empty() && !spared(row, selected, playing); });
}

}  // namespace morvane::TodayClear
