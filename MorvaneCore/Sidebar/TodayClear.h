#pragma once
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// Which tabs clearing a space's Today section archives: all but the selected and playing ones,
// a Split View spared whole when any of its panes is.
namespace morvane::TodayClear {

struct Row {
    UUID id;
    std::vector<UUID> tabs;  // one for a tab, each pane's for a Split View
    bool operator==(const Row&) const = default;
};

std::vector<UUID> archived(const std::vector<Row>& rows, const std::unordered_set<UUID>& selected, const std::unordered_set<UUID>& playing);
bool archivesAny(const std::vector<Row>& rows, const std::unordered_set<UUID>& selected, const std::unordered_set<UUID>& playing);

}  // namespace morvane::TodayClear
