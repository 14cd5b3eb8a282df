#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace morvane {

// A collapsed folder keeps showing the tabs opened from inside it while it was collapsed: the
// peek map, folder id to its peeked items in the order they were added. Each function takes the
// map and gives the new one.
namespace FolderPeek {
template <class ID>
using Peeks = std::map<ID, std::vector<ID>>;

// The outermost collapsed folder of `folders` (outermost first).
template <class ID>
std::optional<ID> host(const std::vector<ID>& folders, const std::function<bool(const ID&)>& isExpanded) {
    for (const ID& f : folders)
        if (!isExpanded(f)) return f;
    return std::nullopt;
}

template <class ID>
Peeks<ID> opening(const ID& item, const std::vector<ID>& folders, const std::function<bool(const ID&)>& isExpanded, Peeks<ID> peeks) {
    const auto h = host(folders, isExpanded);
    if (!h) return peeks;
    auto& list = peeks[*h];
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    return peeks;
}

// Expanding forgets the folder's peeks; collapsing keeps only the tab open inside it.
template <class ID>
Peeks<ID> expanding(const ID& folder, bool expand, const std::optional<ID>& openTabInside, Peeks<ID> peeks) {
    if (expand || !openTabInside) peeks.erase(folder);
    else peeks[folder] = {*openTabInside};
    return peeks;
}

inline bool clickOpens(bool expanded) { return !expanded; }

template <class ID>
Peeks<ID> removing(const ID& item, Peeks<ID> peeks) {
    for (auto it = peeks.begin(); it != peeks.end();) {
        std::erase(it->second, item);
        it = it->second.empty() ? peeks.erase(it) : std::next(it);
    }
    return peeks;
}

// What a collapsed folder shows, in sidebar order.
template <class ID>
std::vector<ID> listed(const ID& folder, const Peeks<ID>& peeks, const std::vector<ID>& tabsInside) {
    std::vector<ID> out;
    const auto it = peeks.find(folder);
    if (it == peeks.end()) return out;
    for (const ID& t : tabsInside)
        if (std::find(it->second.begin(), it->second.end(), t) != it->second.end()) out.push_back(t);
    return out;
}
}  // namespace FolderPeek

// The row of a folder's preview list under the pointer (y down from the visible top).
namespace FolderPreviewRows {
inline constexpr double listInset = 4, rowPitch = 45;
std::optional<int> row(double y, double offset, double height, int count);
}  // namespace FolderPreviewRows

}  // namespace morvane
