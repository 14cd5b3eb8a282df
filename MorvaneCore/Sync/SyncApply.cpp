/*
 * Brings a batch of sync records into a sidebar document. `apply` first reduces the batch to one
 * record per id, then places the live records with folders ahead of tabs, then carries out the
 * deletions, and finally sorts the children of each parent it touched. `Positions` makes lookups
 * cheap while items are only being appended, and has to be rebuilt once items have been removed.
 * Pointers to items last only until the vector grows or shrinks, so they are looked up again after
 * each such step.
 */
#include <algorithm>
#include <map>
#include <unordered_set>

#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Sync/SyncRecord.h"

namespace morvane::MobileSync {

namespace {

// Bounds the climb through parent links in the batch, which could otherwise run forever if records
// name each other as parents.
constexpr int parentSearchSteps = 32;

SidebarItem* firstItem(SidebarDocument& document, const UUID& id) {
    auto it = std::find_if(document.items.begin(), document.items.end(), [&](const SidebarItem& i) { return i.id == id; });
    return it == document.items.end() ? nullptr : &*it;
}

// Where each id first stands in the items while items are only appended; a batch of thousands
// of records would otherwise search the items once per record.
class Positions {
public:
    explicit Positions(SidebarDocument& document) : document_(document) { rebuild(); }
    // Catches up with items appended since the last call before looking up. The pointer is good
    // only until the next append or removal.
    SidebarItem* find(const UUID& id) {
        sync();
        auto it = at_.find(id);
        return it == at_.end() ? nullptr : &document_.items[it->second];
    }
    void rebuild() {
        at_.clear();
        at_.reserve(document_.items.size());
        seen_ = 0;
        sync();
    }

private:
    void sync() {
        // `emplace` does not replace an existing entry, so a repeated id keeps its first index, in
        // agreement with `firstItem`.
        for (; seen_ < document_.items.size(); ++seen_) at_.emplace(document_.items[seen_].id, seen_);
    }
    SidebarDocument& document_;
    std::unordered_map<UUID, std::size_t> at_;
    std::size_t seen_ = 0;
};

// The pinned container of the record's space, making the space when the document lacks it.
UUID pinnedContainer(const SyncRecord& record, SidebarDocument& document, Date now) {
    for (const Space& space : document.spaces)
        if (space.id == record.spaceID) return space.pinnedContainerID;
    // The new space and its three containers refer to each other by id, so the ids are drawn
    // before either is built. All three items and the entry in the space order are added together.
    const UUID favorites = UUID::random(), pinned = UUID::random(), today = UUID::random();
    document.items.push_back(SidebarItem::container(ContainerKind::favorites(record.spaceID), favorites, now));
    document.items.push_back(SidebarItem::container(ContainerKind::pinned(record.spaceID), pinned, now));
    document.items.push_back(SidebarItem::container(ContainerKind::today(record.spaceID), today, now));
    document.spaces.emplace_back(record.spaceID, record.spaceTitle, "", SpaceTheme::presets().front(), favorites, pinned,
                                 today, record.modifiedAt);
    document.spaceOrder.push_back(record.spaceID);
    return pinned;
}

}  // namespace

void apply(const std::vector<SyncRecord>& records, SidebarDocument& document, Date now) {
    std::unordered_map<UUID, SyncRecord> batch;
    std::vector<UUID> order;  // first appearance, so that the run is the same from call to call
    for (const auto& record : records) {
        auto it = batch.find(record.id);
        if (it == batch.end()) {
            batch.emplace(record.id, record);
            order.push_back(record.id);
        } else {
            // Repeated records for one id are reduced pairwise by `winner`, while the id keeps its
            // first place in `order`.
            it->second = winner(it->second, record);
        }
    }

    // A server's tab address is taken only as a web address, as a shared folder's links are: a
    // `file:` or `javascript:` tab neither is made nor changes the tab it names.
    const auto usable = [](const SyncRecord& r) {
        // Folders pass, and so does a tab without an address. Deletion markers are not put to this
        // test, so a bad address does not keep a tab from being removed.
        return r.kind != SyncRecord::Kind::tab || !r.url || FolderShareLink::webURL(*r.url).has_value();
    };
    // The pointers lead into `batch`, which must not be changed from here on.
    std::vector<const SyncRecord*> live;
    for (const UUID& id : order)
        if (const SyncRecord& r = batch.at(id); !r.deleted && usable(r)) live.push_back(&r);
    // Folders go first so that a tab can find a folder made by the same batch. The sort is stable,
    // so records of one kind keep their order of appearance.
    std::stable_sort(live.begin(), live.end(), [](const SyncRecord* a, const SyncRecord* b) {
        return a->kind == SyncRecord::Kind::folder && b->kind == SyncRecord::Kind::tab;
    });

    std::unordered_map<UUID, double> positions;
    std::vector<UUID> toReorder;
    std::unordered_set<UUID> reorderSeen;
    auto reorder = [&](const UUID& id) {
        if (reorderSeen.insert(id).second) toReorder.push_back(id);
    };

    Positions where(document);
    for (const SyncRecord* record : live) {
        // This may append items and so move the whole vector, which is why it comes before any
        // item pointer is taken for this record.
        const UUID container = pinnedContainer(*record, document, now);
        UUID target = container;
        std::optional<UUID> candidate = record->parentID;
        // Looks for the nearest ancestor that is already a folder in the document. If a tab names
        // G, which the document lacks, and the batch has G with parent F, the tab goes into F when
        // F is a folder there. When the chain ends without a match, the pinned container stays the
        // target.
        for (int step = 0; candidate && step < parentSearchSteps; ++step) {
            if (const SidebarItem* found = where.find(*candidate); found && found->isFolder()) {
                target = *candidate;
                break;
            }
            auto it = batch.find(*candidate);
            candidate = it == batch.end() ? std::nullopt : it->second.parentID;
        }

        if (SidebarItem* item = where.find(record->id)) {
            if (record->kind == SyncRecord::Kind::folder) {
                item->title = record->title;
            } else if (TabData* tab = item->tab(); tab && record->url && *record->url != tab->savedURL) {
                tab->url = *record->url;
                tab->savedURL = *record->url;
                tab->savedTitle = record->title;
                tab->homeTitle = record->title.empty() ? std::nullopt : std::optional(record->title);
            }
            if (item->parentID != target) document.moveItem(record->id, target);
        } else {
            SidebarItem made;
            if (record->kind == SyncRecord::Kind::tab) {
                made.id = record->id;
                made.parentID = target;
                made.createdAt = now;
                TabData tab(record->url.value_or(""), record->title);
                if (!record->title.empty()) tab.homeTitle = record->title;
                made.data = std::move(tab);
            } else {
                made = SidebarItem::folder(record->title, target, now);
                made.id = record->id;
            }
            document.items.push_back(std::move(made));
            // The append above may have moved the items, so the parent is looked up only now.
            if (SidebarItem* parent = where.find(target)) parent->children.push_back(record->id);
        }
        positions[record->id] = record->position;
        reorder(target);
    }

    // Removals come after all placements because they shift the indexes that `Positions` relies
    // on. For the same reason this loop searches with `firstItem`.
    for (const UUID& id : order) {
        const SyncRecord& marker = batch.at(id);
        if (!marker.deleted) continue;
        SidebarItem* item = firstItem(document, id);
        if (!item) continue;
        // Copied out, because the item itself may be gone by the time its parent is needed.
        const std::optional<UUID> parent = item->parentID;
        if (parent) reorder(*parent);
        if (item->isFolder()) {
            document.deleteFolder(id);
            continue;
        }
        if (parent)
            if (SidebarItem* holder = firstItem(document, *parent)) std::erase(holder->children, id);
        std::erase_if(document.items, [&](const SidebarItem& i) { return i.id == id; });
    }

    where.rebuild();
    // The target of each placed record and the parent of each removed item are sorted, once each,
    // with every change already made.
    for (const UUID& id : toReorder) {
        SidebarItem* parent = where.find(id);
        if (!parent) continue;
        std::unordered_map<UUID, double> keys;
        std::vector<std::pair<double, UUID>> keyed;
        keyed.reserve(parent->children.size());
        for (std::size_t i = 0; i < parent->children.size(); ++i) {
            const UUID& child = parent->children[i];
            auto known = keys.find(child);
            if (known == keys.end()) {
                auto p = positions.find(child);
                // A child without a position from this batch uses its current index as its key.
                // With children A, B, C and a record giving C the position 0.5, the keys are 0, 1
                // and 0.5, and the result is A, C, B. Equal keys keep their present order.
                known = keys.emplace(child, p == positions.end() ? static_cast<double>(i) : p->second).first;
            }
            keyed.emplace_back(known->second, child);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) parent->children[i] = keyed[i].second;
    }
}

}  // namespace morvane::MobileSync
