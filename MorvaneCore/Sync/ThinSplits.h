#pragma once
#include <unordered_map>
#include <unordered_set>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

// After a merge a split can be left with fewer than two tabs; it is then dissolved, its
// remaining children taking its place in its parent.
namespace morvane::ThinSplits {

// A split is thin when at most one of its children is a tab present in `items`. Changes
// `items` in place and gives the ids of the items it changed or removed.
std::unordered_set<UUID> collapse(std::unordered_map<UUID, SidebarItem>& items);

}  // namespace morvane::ThinSplits
