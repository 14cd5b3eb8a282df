#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// An item's children listed with their places in the full list of ids.
namespace morvane::SidebarChildOrder {

template <class T>
struct Listed {
    std::int64_t index;  // the place among every id, skipped ones included
    T item;
};

template <class T>
std::vector<Listed<T>> listed(const std::vector<UUID>& ids, const std::function<std::optional<T>(const UUID&)>& lookup) {
    std::vector<Listed<T>> out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (auto value = lookup(ids[i])) out.push_back({static_cast<std::int64_t>(i), std::move(*value)});
    return out;
}

// Each id's first place; later repeats are ignored.
inline std::unordered_map<UUID, std::int64_t> indexes(const std::vector<UUID>& ids) {
    std::unordered_map<UUID, std::int64_t> out;
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) out.emplace(ids[i], static_cast<std::int64_t>(i));
    return out;
}

}  // namespace morvane::SidebarChildOrder
