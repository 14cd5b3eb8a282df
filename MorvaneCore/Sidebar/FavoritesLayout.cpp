/*
 * Derives the whole grid from count, width and size on every call, with nothing cached. The column
 * count is settled first, and row counts, tile widths, frames and slots follow from it. Turning an
 * index into a frame and a point back into a slot rely on the same pitch, so they must change
 * together.
 */
#include "MorvaneCore/Sidebar/FavoritesLayout.h"

#include <algorithm>
#include <cmath>

namespace morvane {

int FavoritesLayout::columns() const {
    const double s = spacing(), m = size.narrow ? narrowMinTileWidth : tileHeight;
    int n = 1;
    for (int fit : {4, 3, 2})
        if (m <= (width - s * (fit - 1)) / fit) {
            n = fit;
            break;
        }
    if (size.narrow || count <= 0) return n;
    // Keeps the row count but evens out the rows. At width 200 three columns fit; four tiles need
    // two rows, so the result is 2 + 2 instead of 3 + 1.
    const int r = (count + n - 1) / n;
    return (count + r - 1) / r;
}

int FavoritesLayout::rows() const {
    const int c = columns();
    return count <= 0 ? 0 : (count + c - 1) / c;
}

double FavoritesLayout::rowHeight() const {
    const double base = size.tileHeight();
    if (!size.narrow) return base;
    const int c = columns();
    return std::min(base, std::floor((width - narrowGap * (c - 1)) / c));
}

double FavoritesLayout::tileWidth() const {
    const int c = columns();
    return (width - spacing() * (c - 1)) / c;
}

double FavoritesLayout::gridHeight() const {
    const int r = rows();
    return r == 0 ? 0 : rowHeight() * r + spacing() * (r - 1);
}

Rect FavoritesLayout::frame(int index) const {
    const int c = columns();
    const int column = index % c, row = index / c;
    const double s = spacing(), w = tileWidth(), h = rowHeight();
    // x snaps to half points; the width stays unrounded.
    return {std::round((s + w) * column * 2) / 2, (s + h) * row, w, h};
}

int FavoritesLayout::slot(Point at) const {
    if (count < 1 || !std::isfinite(at.x) || !std::isfinite(at.y)) return 0;
    const int c = columns(), r = rows();
    const double s = spacing();
    // Clamped as reals first, so a far point cannot overflow the index.
    const int row = static_cast<int>(std::clamp(std::floor((at.y + s / 2) / (rowHeight() + s)), 0.0, static_cast<double>(r - 1)));
    const int column = static_cast<int>(std::clamp(std::floor((at.x + s / 2) / (s + tileWidth())), 0.0, static_cast<double>(c - 1)));
    // Blank cells at the end of the last row give the last tile.
    return std::min(row * c + column, count - 1);
}

}  // namespace morvane
