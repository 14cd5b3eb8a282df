#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace morvane {

// Reordering the tablet's favourites by dragging.
namespace MobilePadFavorites {

// Where a favourite that is removed goes.
enum class Removed { lastInPinned };
inline constexpr Removed removed = Removed::lastInPinned;

// The index to insert the dragged favourite at in the list without it, or none when nothing
// moves. `onto` is none for the empty space after the list. A favourite dropped onto one after
// it lands after that one, onto one before it lands before it.
template <class ID>
std::optional<std::size_t> index(const ID& dragging, const std::optional<ID>& onto, const std::vector<ID>& list) {
    std::vector<ID> rest;
    std::copy_if(list.begin(), list.end(), std::back_inserter(rest), [&](const ID& id) { return !(id == dragging); });
    const auto from = std::find(list.begin(), list.end(), dragging);
    if (!onto) {
        if (!list.empty() && list.back() == dragging) return std::nullopt;
        return rest.size();
    }
    if (*onto == dragging) return std::nullopt;
    const auto to = std::find(list.begin(), list.end(), *onto);
    if (to == list.end()) return std::nullopt;
    const auto t = std::size_t(std::find(rest.begin(), rest.end(), *onto) - rest.begin());
    return from < to ? t + 1 : t;
}

}  // namespace MobilePadFavorites

}  // namespace morvane
