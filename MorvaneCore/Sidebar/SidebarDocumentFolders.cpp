/*
 * Edits the folder tree kept in a flat list of items, and finds items by id. Each link is stored
 * twice, as the child's parentID and as an entry in the parent's children, so the edits here have
 * to change both sides. They look positions up through the shared index_, which checks its own
 * answers and rebuilds when they no longer fit; code that appends or removes items reports it
 * there. tabs() is const and makes its own map instead.
 */
#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

namespace detail {

void ItemIndex::build(const std::vector<SidebarItem>& items) {
    positions_.clear();
    positions_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) positions_.emplace(items[i].id, i);  // the first one stays
    // A later miss is judged by this buffer address and size alone, so code that changes ids or
    // their order in place must call invalidate().
    builtData_ = items.data();
    builtSize_ = items.size();
    built_ = true;
}

// A hit counts only if the item at that position still carries the id, so a stale position leads
// to a rebuild and not to the wrong item. After the rebuild a miss is final.
std::size_t ItemIndex::find(const std::vector<SidebarItem>& items, const UUID& id) {
    if (built_) {
        auto it = positions_.find(id);
        if (it != positions_.end() && it->second < items.size() && items[it->second].id == id) return it->second;
        // An unknown id is trusted only while the items are those the index was built from.
        if (it == positions_.end() && builtData_ == items.data() && builtSize_ == items.size()) return none;
    }
    build(items);
    auto it = positions_.find(id);
    return it == positions_.end() ? none : it->second;
}

// Call this after exactly one push_back. If 5 items were indexed and 7 are there now, the sixth
// was never recorded, so the whole index is dropped.
void ItemIndex::appended(const std::vector<SidebarItem>& items) {
    if (!built_ || builtSize_ + 1 != items.size()) {
        invalidate();
        return;
    }
    positions_.emplace(items.back().id, items.size() - 1);
    // The push_back may have moved the items to a new buffer; with the old address kept, the next
    // unknown id would force a rebuild.
    builtData_ = items.data();
    builtSize_ = items.size();
}

}  // namespace detail

// An item counts as inside itself, because the first comparison comes before the first step
// upwards. moveItem relies on this to refuse moving a folder into itself.
bool SidebarDocument::isInside(const UUID& item, const UUID& ancestor) {
    std::optional<UUID> current = item;
    // A walk longer than the list of items has gone round a cycle.
    for (std::size_t steps = 0; current && steps <= items.size(); ++steps) {
        if (*current == ancestor) return true;
        const std::size_t at = index_.find(items, *current);
        current = at == detail::ItemIndex::none ? std::nullopt : items[at].parentID;
    }
    return false;
}

UUID SidebarDocument::addFolder(const std::string& title, const UUID& parent, std::int64_t at, Date now) {
    SidebarItem folder = SidebarItem::folder(title, parent, now);
    const UUID id = folder.id;
    items.push_back(std::move(folder));
    index_.appended(items);
    if (const std::size_t p = index_.find(items, parent); p != detail::ItemIndex::none) {
        // Taken only after the push_back above, which may reallocate items and would leave an
        // earlier reference dangling. With 3 children, an `at` of -2 becomes 0 and 9 becomes 3.
        auto& children = items[p].children;
        const auto position = std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(children.size()));
        children.insert(children.begin() + position, id);
    }
    return id;
}

void SidebarDocument::renameFolder(const UUID& folder, std::string_view title) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(title);
    // A title of nothing but white space leaves the old one in place.
    if (trimmed.empty()) return;
    const std::size_t at = index_.find(items, folder);
    if (at == detail::ItemIndex::none || !items[at].isFolder()) return;
    items[at].title = Text::graphemePrefix(trimmed, Space::maximumTitleLength);
}

void SidebarDocument::moveItem(const UUID& item, const UUID& parent, std::optional<std::int64_t> at) {
    const std::size_t moved = index_.find(items, item);
    const std::size_t target = index_.find(items, parent);
    if (moved == detail::ItemIndex::none || target == detail::ItemIndex::none || isInside(parent, item)) return;
    // The item leaves its old parent before the new position is worked out. Lookups here may
    // rebuild the index, but `moved` and `target` stay right because items itself does not change.
    if (const auto& old = items[moved].parentID) {
        if (const std::size_t o = index_.find(items, *old); o != detail::ItemIndex::none) std::erase(items[o].children, item);
    }
    auto& children = items[target].children;
    const auto count = static_cast<std::int64_t>(children.size());
    // The position is counted without the moved item. Moving a to 2 within [a, b, c] first leaves
    // [b, c], then gives [b, c, a]. No position, or one past the end, appends.
    const std::int64_t position = !at || *at > count ? count : std::max<std::int64_t>(*at, 0);
    children.insert(children.begin() + position, item);
    items[moved].parentID = parent;
}

// The children take the folder's place: if F holds x and y, [a, F, b] becomes [a, x, y, b]. A
// folder without a parent, or whose parent is not found, is left alone, since its children would
// have nowhere to go.
void SidebarDocument::deleteFolder(const UUID& folder) {
    const std::size_t f = index_.find(items, folder);
    if (f == detail::ItemIndex::none || !items[f].isFolder() || !items[f].parentID) return;
    const UUID parent = *items[f].parentID;
    const std::size_t p = index_.find(items, parent);
    if (p == detail::ItemIndex::none) return;
    const std::vector<UUID> moved = items[f].children;
    auto& siblings = items[p].children;
    if (auto place = std::find(siblings.begin(), siblings.end(), folder); place != siblings.end()) {
        place = siblings.erase(place);
        siblings.insert(place, moved.begin(), moved.end());
    } else {
        // The parent does not list the folder, so its children go to the end and stay reachable.
        siblings.insert(siblings.end(), moved.begin(), moved.end());
    }
    for (const UUID& child : moved)
        if (const std::size_t c = index_.find(items, child); c != detail::ItemIndex::none) items[c].parentID = parent;
    std::erase_if(items, [&](const SidebarItem& i) { return i.id == folder; });
    // Erasing shifts the items behind the folder, so the recorded positions no longer hold.
    index_.invalidate();
}

// Gives tabs in the order the children lists show them. A split met on the way is neither tab nor
// folder, so its panes are left out. Only folders are checked for repeats: a tab listed by two
// folders appears twice.
std::vector<UUID> SidebarDocument::tabs(const UUID& folder) const {
    std::unordered_map<UUID, const SidebarItem*> byID;
    byID.reserve(items.size());
    for (const auto& item : items) byID.emplace(item.id, &item);
    auto root = byID.find(folder);
    if (root == byID.end()) return {};

    std::vector<UUID> found;
    // Depth first without recursion. Each folder is searched once: a synced document may list
    // a folder inside itself or under two parents, which would repeat or never end.
    struct Frame {
        const SidebarItem* item;
        std::size_t next;
    };
    std::vector<Frame> stack{{root->second, 0}};
    std::unordered_set<UUID> searched{folder};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.item->children.size()) {
            stack.pop_back();
            continue;
        }
        // `next` is advanced before the push_back below, which may reallocate the stack and end
        // the life of `frame`. `child` refers into the item's own list and stays valid.
        const UUID& child = frame.item->children[frame.next++];
        auto it = byID.find(child);
        if (it == byID.end()) continue;
        const SidebarItem* item = it->second;
        if (item->isTab()) found.push_back(child);
        else if (item->isFolder() && searched.insert(child).second) stack.push_back({item, 0});
    }
    return found;
}

}  // namespace morvane
