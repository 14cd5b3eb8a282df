#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

struct SidebarItem;

// The caller's view of its sidebar document.
using SidebarLookup = std::function<const SidebarItem*(const UUID&)>;

// Where a tab opened from a link goes beside its source; nothing means the ordinary place.
namespace LinkTabPlacement {
struct Slot {
    UUID parent;
    std::size_t index = 0;
    bool operator==(const Slot&) const = default;
};

// The source itself, or the split it is a pane of.
const SidebarItem* anchor(const SidebarItem& source, const SidebarLookup& item);
// Directly below the source (after the tabs its earlier links opened there), in Today only.
std::optional<Slot> belowSource(const UUID& source, bool afterEarlierLinks, const SidebarLookup& item);
// At the top or the end of the tab group in Today that holds the source.
std::optional<Slot> inTabGroup(const UUID& source, bool atTop, const SidebarLookup& item);
}  // namespace LinkTabPlacement

}  // namespace morvane
