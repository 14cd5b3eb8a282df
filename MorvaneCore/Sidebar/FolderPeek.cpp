/*
 * Maps a height in a list, shifted by its offset, to a row index, or none outside the view or
 * rows.
 */
#include "MorvaneCore/Sidebar/FolderPeek.h"

#include <cmath>

namespace morvane::FolderPreviewRows {

std::optional<int> row(double y, double offset, double height, int count) {
    // Negated comparisons also reject NaN.
    if (!(y >= 0 && y < height)) return std::nullopt;
    const double v = y + offset - listInset;
    if (!(v >= 0)) return std::nullopt;
    const double r = std::floor(v / rowPitch);
    if (!(r < count)) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace morvane::FolderPreviewRows
