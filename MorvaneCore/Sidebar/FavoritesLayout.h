#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"

namespace morvane {

// The favourites grid at the top of the sidebar: columns, rows, tile frames and the slot under a
// dragged pointer. Origin at the grid's top-left, y growing downwards.
struct FavoritesLayout {
    static constexpr double tileHeight = 47, gap = 8, narrowGap = 6, narrowMinTileWidth = 32;

    int count = 0;
    double width = 0;
    TabSize size = TabSize::zod();

    static FavoritesLayout withDensity(int count, double width, SidebarDensity density) {
        return {count, width, TabSize::make(density == SidebarDensity::compact ? 32 : 40, 14, false)};
    }

    double spacing() const { return size.narrow ? narrowGap : gap; }
    // The widest fit of up to four, balanced across the rows in the wide look.
    int columns() const;
    int rows() const;
    double rowHeight() const;
    double tileWidth() const;
    double gridHeight() const;
    Rect frame(int index) const;
    int slot(Point at) const;
    static int slot(int tile, std::optional<int> opening) { return opening && tile >= *opening ? tile + 1 : tile; }

    bool operator==(const FavoritesLayout&) const = default;
};

// What the empty favourites card shows and how it looks while something is dragged.
namespace FavoritesEmptyCardDrop {
enum class DraggedRow { tab, split, other };
enum class Look { rest, drag, over };
enum class DragImage { row, tile };

inline bool shows(bool hasFavorites, bool standalone, bool closed, bool draggedOverName) {
    return !hasFavorites && !standalone && (!closed || draggedOverName);
}
inline Look look(bool dragging, bool over) { return over ? Look::over : dragging ? Look::drag : Look::rest; }
inline bool dashedLine(Look l) { return l != Look::over; }
inline bool showsClose(Look l) { return l == Look::rest; }
inline bool tintedEdge(Look l) { return l != Look::rest; }
inline bool dimmed(Look l) { return l == Look::over; }
inline DragImage dragImage(Look l) { return l == Look::over ? DragImage::tile : DragImage::row; }
inline bool comesBack(DraggedRow row, bool accepted) { return accepted && (row == DraggedRow::tab || row == DraggedRow::split); }
}  // namespace FavoritesEmptyCardDrop

}  // namespace morvane

#include "MorvaneCore/Foundation/RawEnum.h"
namespace morvane {
template <> struct RawNames<FavoritesEmptyCardDrop::Look> {
    static constexpr std::array<std::string_view, 3> names{"rest", "drag", "over"};
};
template <> struct RawNames<FavoritesEmptyCardDrop::DragImage> {
    static constexpr std::array<std::string_view, 2> names{"row", "tile"};
};
}  // namespace morvane
