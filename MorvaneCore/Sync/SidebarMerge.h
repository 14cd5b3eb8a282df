#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/ThreeWayMerge.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// The sidebar's three-way merges: what one side changed survives, where both changed the same
// thing remote wins, and a removal beats an edit.
namespace morvane::SidebarMerge {

using ThreeWayMerge::mergeByID;
using ThreeWayMerge::mergeList;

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
