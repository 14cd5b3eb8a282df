#pragma once
#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Whether a drop copies the dragged tab instead of moving it.
namespace SidebarOptionDrop {
enum class Place { slot, folder, split, splitRow };
inline bool copies(bool allowsCopy, bool allowsMove, bool draggedIsTab, int picked, std::optional<Place> place) {
    return allowsCopy && !allowsMove && draggedIsTab && picked < 2 && (place == Place::slot || place == Place::folder);
}
}  // namespace SidebarOptionDrop

// The header of a collapsed pinned section takes rows dragged from Today of the same space.
namespace CollapsedPinnedDrop {
enum class Section { favorites, pinned, today };
inline bool accepts(bool pinnedCollapsed, bool blankWindow, std::optional<Section> dragged, bool sameSpace) {
    return pinnedCollapsed && !blankWindow && dragged == Section::today && sameSpace;
}
// The rows a drop carries: each id once, at its first place.
template <class ID>
std::vector<ID> rows(const std::vector<ID>& ids) {
    std::vector<ID> out;
    for (const ID& id : ids)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}
}  // namespace CollapsedPinnedDrop

// How long a dragged tab has been held over one row; after `delay` the two may form a split.
class SidebarSplitHold {
public:
    static constexpr double delay = 1;
    // `row` none: the drag is over no row.
    bool over(std::optional<UUID> row, double at);
    std::optional<double> remaining(double at) const;
    const std::optional<UUID>& row() const { return row_; }
    double since() const { return since_; }
    bool operator==(const SidebarSplitHold&) const = default;

private:
    std::optional<UUID> row_;
    double since_ = 0;
};

namespace SidebarDragImage {
inline constexpr double scale = 1;
inline constexpr std::string_view componentKey = "row";
}  // namespace SidebarDragImage

// One trackpad tick each time the proposed drop place changes.
template <class Place>
class SidebarReorderHaptics {
public:
    explicit SidebarReorderHaptics(std::optional<Place> place = std::nullopt) : place_(std::move(place)) {}
    bool offer(const std::optional<Place>& p) {
        if (!p) {
            place_.reset();
            return false;
        }
        const bool ticks = !place_ || !(*place_ == *p);
        place_ = p;
        return ticks;
    }
    const std::optional<Place>& place() const { return place_; }

private:
    std::optional<Place> place_;
};

// A tab dragged out of the window becomes a window of its own.
namespace TabTearOff {
inline constexpr double inset = 20;
inline bool tearsOff(bool isTab, bool incognito, bool dropAccepted, bool overAppWindow) {
    return isTab && !incognito && !dropAccepted && !overAppWindow;
}
// A pinned tab stays where it is: the new window gets a copy.
inline bool copiesTab(bool pinned) { return pinned; }
// Centred on the drop point as far as the visible area, less its margin, allows.
Rect frame(Size size, Point droppedAt, const Rect& visible);
}  // namespace TabTearOff

}  // namespace morvane
