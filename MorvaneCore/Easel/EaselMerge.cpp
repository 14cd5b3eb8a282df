/*
 * Merges two edited copies of a board against their common base. Whole-board cases, such as a
 * missing or unchanged side, are settled first; then the single fields, then the items. Item
 * contents and item order are merged separately and joined by id at the end.
 */
#include <unordered_map>
#include <unordered_set>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/ThreeWayMerge.h"

namespace morvane {

namespace {

// A board no one has touched yet; a new device's blank board never wins over real content.
bool isBlank(const Easel& board) { return board == Easel(board.id, std::string(EaselShareLink::untitled)); }

// Local wins only when it alone changed; if both sides changed, remote wins: base A, local B,
// remote C gives C.
template <class T>
void keepLocal(T& out, const T& base, const T& local, const T& remote) {
    out = local != base && remote == base ? local : remote;
}

std::vector<UUID> ids(const std::vector<Easel::Item>& items) {
    std::vector<UUID> out;
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(item.id);
    return out;
}

}  // namespace

std::optional<Easel> Easel::merge(const Easel* base, const Easel* local, const Easel* remote) {
    if (!base) {
        if (!remote) return local ? std::optional<Easel>(*local) : std::nullopt;
        if (!local) return *remote;
        return isBlank(*remote) ? *local : *remote;
    }
    // With a base present, a missing side means the board was deleted there, and that wins over
    // edits on the other side.
    if (!local || !remote) return std::nullopt;
    if (*local == *base) return *remote;
    if (*remote == *base) return *local;

    Easel out = *remote;
    keepLocal(out.title, base->title, local->title, remote->title);
    keepLocal(out.titleStyle, base->titleStyle, local->titleStyle, remote->titleStyle);
    keepLocal(out.titleSize, base->titleSize, local->titleSize, remote->titleSize);
    keepLocal(out.palette, base->palette, local->palette, remote->palette);
    keepLocal(out.thumbnail, base->thumbnail, local->thumbnail, remote->thumbnail);

    std::vector<Item> merged = ThreeWayMerge::mergeByID(base->items, local->items, remote->items);
    // The pointers refer into merged, which must not change while lookup is in use.
    std::unordered_map<UUID, const Item*> lookup;
    lookup.reserve(merged.size());
    for (const Item& item : merged) lookup.emplace(item.id, &item);

    std::vector<UUID> order = ThreeWayMerge::mergeList(ids(base->items), ids(local->items), ids(remote->items));
    for (const Item& item : merged) order.push_back(item.id);  // what the order did not place comes last
    std::unordered_set<UUID> placed;
    out.items.clear();
    out.items.reserve(merged.size());
    for (const UUID& id : order) {
        // Ids placed by the merged order come round again from the appended list, so only the
        // first occurrence counts; ids with no merged item are skipped below.
        if (!placed.insert(id).second) continue;
        if (auto it = lookup.find(id); it != lookup.end()) out.items.push_back(*it->second);
    }
    // The chosen thumbnail may be an item that the merge dropped.
    if (out.thumbnail && !lookup.contains(*out.thumbnail)) out.thumbnail.reset();
    return out;
}

}  // namespace morvane
