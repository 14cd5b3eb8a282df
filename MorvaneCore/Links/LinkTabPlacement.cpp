/*
 * Works out where a tab opened from a link belongs in the sidebar and whether links from one
 * source should be gathered in a group. Items are read through the caller's lookup and nothing is
 * changed here; the answers are a parent and an index, or a Plan for the caller to carry out. Both
 * halves start from sourceTab and climb by parentOf, but LinkTabPlacement steps out of a split
 * through anchor, while LinkGroupFolder gives no plan for a source inside one. Indexes hold for
 * the sidebar as it was looked up, so apply them before it changes.
 */
#include "MorvaneCore/Links/LinkTabPlacement.h"

#include <algorithm>

#include "MorvaneCore/Links/LinkGroupFolder.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

namespace morvane {

// Link groups place tabs by the same walks of the sidebar, so both are defined here.
namespace {

// Every upward walk stops after this many items, so a broken parent chain cannot loop.
constexpr int walkLimit = 64;

// Nothing when the parent does not list the child, which can happen if the child's parentID and
// the parent's children disagree. Callers then give up instead of guessing an index.
std::optional<std::size_t> position(const SidebarItem& parent, const UUID& child) {
    auto it = std::find(parent.children.begin(), parent.children.end(), child);
    if (it == parent.children.end()) return std::nullopt;
    return static_cast<std::size_t>(it - parent.children.begin());
}

// Null both for an item without a parent and for a parent the lookup cannot find.
const SidebarItem* parentOf(const SidebarItem& item, const SidebarLookup& lookup) {
    return item.parentID ? lookup(*item.parentID) : nullptr;
}

// Accepts null, so the result of parentOf can be passed straight in.
bool isKind(const SidebarItem* item, ContainerKind::Kind kind) {
    return item && item->container() && item->container()->kind == kind;
}

// True under a favourites or pinned container, false under Today or a broken chain.
bool pinnedOrFavorite(const SidebarItem& start, const SidebarLookup& lookup) {
    const SidebarItem* item = &start;
    for (int seen = 0; item && seen < walkLimit; ++seen) {
        // The nearest container decides, beginning with the start item itself, and any kind other
        // than Today counts.
        if (const auto* container = item->container()) return container->kind != ContainerKind::Kind::today;
        item = parentOf(*item, lookup);
    }
    return false;
}

// Null for an unknown id and for an item that is not a tab, so callers need one check.
const SidebarItem* sourceTab(const UUID& source, const SidebarLookup& lookup) {
    const SidebarItem* item = lookup(source);
    return item && item->isTab() ? item : nullptr;
}

}  // namespace

// For a pane this is the split, so that a new tab lands beside the whole split and not between its
// panes.
const SidebarItem* LinkTabPlacement::anchor(const SidebarItem& source, const SidebarLookup& item) {
    const SidebarItem* parent = parentOf(source, item);
    return parent && parent->isSplit() ? parent : &source;
}

std::optional<LinkTabPlacement::Slot> LinkTabPlacement::belowSource(const UUID& source, bool afterEarlierLinks,
                                                                    const SidebarLookup& item) {
    const SidebarItem* tab = sourceTab(source, item);
    if (!tab) return std::nullopt;
    const SidebarItem* anchored = anchor(*tab, item);
    const SidebarItem* parent = parentOf(*anchored, item);
    if (!parent) return std::nullopt;
    auto p = position(*parent, anchored->id);
    if (!p) return std::nullopt;

    // New tabs go only into Today, never into a live folder or a pinned or favourites section.
    const SidebarItem* walk = parent;
    for (int seen = 0; seen < walkLimit; ++seen) {
        // Tested at every level, because a live folder may be several parents above the source.
        if (walk->isLiveFolder()) return std::nullopt;
        if (const auto* container = walk->container()) {
            if (container->kind != ContainerKind::Kind::today) return std::nullopt;
            break;
        }
        const SidebarItem* up = parentOf(*walk, item);
        if (!up) break;
        walk = up;
    }
    // The walk also stops where a parent is missing; without a container at the top nothing shows
    // that the place is in Today, so it is refused.
    if (!walk->container()) return std::nullopt;

    std::size_t index = *p + 1;
    if (afterEarlierLinks) {
        // Skips the unbroken run of tabs this source opened. With the source at index 2 and its
        // links at 3 and 4, the new tab gets 5, so links keep the order they were opened in;
        // without the flag it gets 3. The referrer is compared with the source and not with its
        // split, so links from another pane end the run.
        while (index < parent->children.size()) {
            const SidebarItem* next = item(parent->children[index]);
            if (!next || !next->isTab() || next->tab()->referrerID != source) break;
            ++index;
        }
    }
    return Slot{parent->id, index};
}

std::optional<LinkTabPlacement::Slot> LinkTabPlacement::inTabGroup(const UUID& source, bool atTop, const SidebarLookup& item) {
    const SidebarItem* tab = sourceTab(source, item);
    if (!tab) return std::nullopt;
    const SidebarItem* group = parentOf(*anchor(*tab, item), item);
    if (!group || !group->isTabGroup()) return std::nullopt;
    // The group must sit directly in Today; one nested deeper gives no slot.
    if (!isKind(parentOf(*group, item), ContainerKind::Kind::today)) return std::nullopt;
    // The number of children is one past the last index, which means the end.
    return Slot{group->id, atTop ? 0 : group->children.size()};
}

// A source directly in Today is grouped at its own position, and one already in a link group gets
// the new link appended there. A pinned or favourite source stays where it is, and its links are
// collected in Today instead.
LinkGroupFolder::Plan LinkGroupFolder::plan(const UUID& source, const SidebarLookup& item,
                                            const std::unordered_set<std::string>& folderTitles, std::optional<UUID> today,
                                            std::optional<UUID> pending) {
    const SidebarItem* tab = sourceTab(source, item);
    const SidebarItem* parent = tab ? parentOf(*tab, item) : nullptr;
    if (!parent) return Plan::none();
    if (isKind(parent, ContainerKind::Kind::today)) {
        if (auto p = position(*parent, source)) return Plan::group(parent->id, *p, name(folderTitles));
    }
    if (parent->isLinkGroup()) return Plan::append(parent->id, parent->children.size());
    // What remains in Today at this point, such as a source in an ordinary folder, gets no plan.
    if (parent->isSplit() || !pinnedOrFavorite(*parent, item)) return Plan::none();

    const SidebarItem* todayItem = today ? item(*today) : nullptr;
    if (!todayItem) return Plan::none();
    for (const UUID& child : todayItem->children) {
        const SidebarItem* folder = item(child);
        // linkGroupSource ties a folder to its source, so later links join the folder already made
        // for that tab.
        if (folder && folder->isLinkGroup() && folder->linkGroupSource == source)
            return Plan::append(folder->id, folder->children.size());
    }
    // No folder yet: the earlier link waiting in Today and the new one make the first pair, placed
    // where the waiting tab stands. Without such a tab there is nothing to gather.
    const SidebarItem* waiting = pending ? item(*pending) : nullptr;
    if (!waiting || !waiting->isTab()) return Plan::none();
    auto q = position(*todayItem, waiting->id);
    if (!q) return Plan::none();
    return Plan::gather(todayItem->id, *q, name(folderTitles), waiting->id);
}

// Takes the lowest free number, so gaps are filled: with "Group 1" and "Group 3" taken, the answer
// is "Group 2". The loop ends because the set is finite.
std::string LinkGroupFolder::name(const std::unordered_set<std::string>& taken) {
    for (std::size_t n = 1;; ++n) {
        std::string candidate = "Group " + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

// Looks only at where the source sits, by the same split and section tests as plan, so it stays
// true even once a folder for that source exists.
bool LinkGroupFolder::waitsForASecondLink(const UUID& source, const SidebarLookup& item) {
    const SidebarItem* tab = sourceTab(source, item);
    const SidebarItem* parent = tab ? parentOf(*tab, item) : nullptr;
    return parent && !parent->isSplit() && pinnedOrFavorite(*parent, item);
}

bool LinkGroupFolder::dissolves(const SidebarItem& item) {
    // A link group with one child or none has nothing left to hold together; other items never
    // dissolve, however few children they have.
    return item.isLinkGroup() && item.children.size() < 2;
}

}  // namespace morvane
