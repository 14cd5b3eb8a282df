#pragma once
#include <algorithm>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The little window's card and its move menu, placed against the maximum-x and maximum-y edges
// of their area (its top-right corner, y growing upward). Points.
namespace LittleCard {
inline constexpr Size size{490, 329};
inline constexpr double margin = 20;
inline constexpr double closeSize = 24;
inline constexpr double closeRadius = 6;
inline constexpr double closeTrailing = 22.5;
inline constexpr double dividerInset = 12;
inline constexpr double barBottomRadius = 9;
inline constexpr double fadeDuration = 0.19;

Rect frame(const Rect& area);
// Grown toward `wanted` with its maximum corner kept, inside the area less the margins.
Rect expanded(const Rect& card, Size wanted, const Rect& area);
struct Bar {
    Rect frame;
    bool fills = false;  // the bar takes the whole card
};
Bar barFrame(double height, const Rect& frame, double inset);
}  // namespace LittleCard

namespace LittleMoveMenu {
inline constexpr double width = 244;
inline constexpr double border = 0.5;
inline constexpr double cornerRadius = 12;
inline constexpr double headerHeight = 46;
inline constexpr double rowHeight = 46;
inline constexpr double maxListHeight = 350;
inline constexpr double noResultsHeight = 64;
inline constexpr double tileSize = 26;
inline constexpr double tileRadius = 6;
inline constexpr double tileX = 10;
inline constexpr double textX = 46;
inline constexpr double titleSize = 13;
inline constexpr double topInset = 4;
inline constexpr double rightInset = 4;

double listHeight(int rows);
Rect frame(int rows, const Rect& area);
inline bool showsChevron(int spaces) { return spaces > 1; }
// The offset that keeps row `index` inside the visible list.
double scrollOffset(int index, double offset, int rows);

// The elements equal to `target` first, then the others, each in their order.
template <class T>
std::vector<T> order(const std::vector<T>& list, const T& target) {
    std::vector<T> out = list;
    std::stable_partition(out.begin(), out.end(), [&](const T& e) { return e == target; });
    return out;
}
}  // namespace LittleMoveMenu

}  // namespace morvane
