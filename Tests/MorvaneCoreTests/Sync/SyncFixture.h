/*
 * Supplies the sync tests with fixed times, a document that can be filled in one call per item,
 * and records with usable defaults. Doc keeps both directions of the tree in step, as each added
 * item gets a parentID and its id goes into the parent's children. The add functions return the
 * new id, which tests then use as a parent or in a record.
 */
#pragma once
#include <chrono>
#include <stdexcept>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Sync/SyncRecord.h"

namespace morvane::SyncFixture {

// A fixed time instead of the clock keeps date comparisons exact and repeatable.
inline const Date now = *ISO8601::date("2025-01-01T00:00:00Z");
inline const Date later = now + std::chrono::minutes(5);

// A fresh document with tabs and folders added where a test puts them.
struct Doc {
    SidebarDocument document = SidebarDocument::fresh(now);
    UUID pinned() const { return document.spaces[0].pinnedContainerID; }
    UUID space() const { return document.spaces[0].id; }
    UUID add(SidebarItem item, const UUID& parent) {
        // Read before the item is moved from below.
        const UUID id = item.id;
        item.parentID = parent;
        document.items.push_back(std::move(item));
        // The parent is looked up only after the push_back, since growing the list can move the
        // stored items. An unknown parent makes item_ throw.
        item_(parent).children.push_back(id);
        return id;
    }
    UUID tab(const UUID& parent, std::string url, std::string title = "T") {
        return add(SidebarItem::tab(url, title, parent, now), parent);
    }
    UUID folder(const UUID& parent, std::string title = "F") { return add(SidebarItem::folder(title, parent, now), parent); }
    SidebarItem& item_(const UUID& id) {
        for (auto& i : document.items)
            if (i.id == id) return i;
        throw std::logic_error("no item");
    }
    // For checks that an item is gone: it gives null where item_ throws. The pointer is into the
    // document, so fetch it again after a change.
    const SidebarItem* find(const UUID& id) const {
        for (const auto& i : document.items)
            if (i.id == id) return &i;
        return nullptr;
    }
    std::vector<UUID>& children(const UUID& id) { return item_(id).children; }
};

// A live record; a tab's has an address.
inline SyncRecord make(UUID id, SyncRecord::Kind kind, UUID space, std::optional<UUID> parent, double position, Date at = now) {
    const bool tab = kind == SyncRecord::Kind::tab;
    return SyncRecord{.id = id, .kind = kind, .spaceID = space, .spaceTitle = "Elsewhere", .parentID = parent,
                      .position = position, .title = tab ? "Tab" : "Folder",
                      .url = tab ? std::optional<std::string>("https://r.example") : std::nullopt, .modifiedAt = at,
                      .deleted = false};
}

}  // namespace morvane::SyncFixture
