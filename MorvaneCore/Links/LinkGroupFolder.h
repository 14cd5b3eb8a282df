#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Links/LinkTabPlacement.h"

namespace morvane {

// Links opened from one source tab, collected into a folder.
namespace LinkGroupFolder {
struct Plan {
    enum class Kind { none, append, group, gather };
    Kind kind = Kind::none;
    UUID target;  // the folder of `append`, the parent of `group` and `gather`
    std::size_t index = 0;
    std::string name;
    std::optional<UUID> first;  // the waiting tab of `gather`

    static Plan none() { return {}; }
    static Plan append(UUID folder, std::size_t index) { return {Kind::append, folder, index, {}, {}}; }
    static Plan group(UUID parent, std::size_t index, std::string name) { return {Kind::group, parent, index, std::move(name), {}}; }
    static Plan gather(UUID parent, std::size_t index, std::string name, UUID first) {
        return {Kind::gather, parent, index, std::move(name), first};
    }
    bool operator==(const Plan&) const = default;
};

Plan plan(const UUID& source, const SidebarLookup& item, const std::unordered_set<std::string>& folderTitles,
          std::optional<UUID> today, std::optional<UUID> pending);
// "Group 1", "Group 2", … the first not taken, compared exactly.
std::string name(const std::unordered_set<std::string>& taken);
// A first link from a pinned tab or favourite waits for a second before grouping.
bool waitsForASecondLink(const UUID& source, const SidebarLookup& item);
// A link group left with fewer than two tabs.
bool dissolves(const SidebarItem& item);
}  // namespace LinkGroupFolder

}  // namespace morvane
