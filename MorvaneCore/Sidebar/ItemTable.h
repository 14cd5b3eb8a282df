#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

namespace morvane {

// One item's change counter: readers of that item are told of its changes only.
class ItemSignal : public Observable {
public:
    Observed<std::int64_t> version{this, 0};
    void bump();  // wraps around instead of overflowing
};

// The sidebar items by id. Reading one item registers interest in that item alone; reading
// the whole table (all, values, tabCount) in every change. Used on the main thread.
class ItemTable : public Observable {
public:
    ItemTable() = default;

    std::optional<SidebarItem> operator[](const UUID& id) const;
    // Assigning none removes the entry; an equal value changes nothing and tells no one.
    void set(const UUID& id, std::optional<SidebarItem> item);
    // Reads the item, lets `change` edit the copy, then assigns it.
    void modify(const UUID& id, const std::function<void(std::optional<SidebarItem>&)>& change);

    void observe(const UUID& id) const;
    // Announces a change of `id`, whether or not it holds an item.
    void notify(const UUID& id);

    std::int64_t tabCount() const;
    const std::unordered_map<UUID, SidebarItem>& all() const;
    std::vector<std::reference_wrapper<const SidebarItem>> values() const;
    std::int64_t changeCount() const { return changeCount_; }

private:
    ItemSignal& signal(const UUID& id) const;

    std::unordered_map<UUID, SidebarItem> storage_;
    // Kept for the table's lifetime, so a reader waiting for an id is woken when it arrives.
    mutable std::unordered_map<UUID, std::unique_ptr<ItemSignal>> signals_;
    Observed<std::int64_t> version_{this, 0};
    std::int64_t changeCount_ = 0;
    std::int64_t tabs_ = 0;
};

}  // namespace morvane
