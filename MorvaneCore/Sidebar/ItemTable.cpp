#include "MorvaneCore/Sidebar/ItemTable.h"

namespace morvane {

namespace {
std::int64_t wrappingIncrement(std::int64_t value) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + 1u);
}
}  // namespace

void ItemSignal::bump() { version = wrappingIncrement(version.peek()); }

ItemSignal& ItemTable::signal(const UUID& id) const {
    auto& slot = signals_[id];
    if (!slot) slot = std::make_unique<ItemSignal>();
    return *slot;
}

std::optional<SidebarItem> ItemTable::operator[](const UUID& id) const {
    observe(id);
    auto it = storage_.find(id);
    if (it == storage_.end()) return std::nullopt;
    return it->second;
}

void ItemTable::set(const UUID& id, std::optional<SidebarItem> item) {
    auto it = storage_.find(id);
    const bool had = it != storage_.end();
    if (!had && !item) return;
    if (had && item && it->second == *item) return;
    const bool wasTab = had && it->second.isTab();
    const bool isTab = item && item->isTab();
    if (item) storage_.insert_or_assign(id, std::move(*item));
    else storage_.erase(it);
    tabs_ += (isTab ? 1 : 0) - (wasTab ? 1 : 0);
    notify(id);
}

void ItemTable::modify(const UUID& id, const std::function<void(std::optional<SidebarItem>&)>& change) {
    std::optional<SidebarItem> item = (*this)[id];
    change(item);
    set(id, std::move(item));
}

void ItemTable::observe(const UUID& id) const { signal(id).version.get(); }

void ItemTable::notify(const UUID& id) {
    signal(id).bump();
    version_ = wrappingIncrement(version_.peek());
    changeCount_ = wrappingIncrement(changeCount_);
}

std::int64_t ItemTable::tabCount() const {
    version_.get();
    return tabs_;
}

const std::unordered_map<UUID, SidebarItem>& ItemTable::all() const {
    version_.get();
    return storage_;
}

std::vector<std::reference_wrapper<const SidebarItem>> ItemTable::values() const {
    version_.get();
    std::vector<std::reference_wrapper<const SidebarItem>> out;
    out.reserve(storage_.size());
    for (const auto& [id, item] : storage_) out.emplace_back(item);
    return out;
}

}  // namespace morvane
