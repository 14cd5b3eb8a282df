/*
 * Lays out a tab row's trailing controls and decides which row carries the rename hint.
 */
#include "MorvaneCore/Sidebar/TabRowControls.h"

#include <algorithm>

namespace morvane {

TabRowTrailing::Layout TabRowTrailing::layout(double rowWidth, double textX, const std::vector<Control>& controls) {
    Layout out;
    if (controls.empty()) {
        out.textWidth = std::max(0.0, rowWidth - restingTail - textX);
        return out;
    }
    const std::size_t n = controls.size();
    out.controlX.resize(n);
    out.controlX[n - 1] = rowWidth - endInset - controls[n - 1].slot / 2 - controls[n - 1].width / 2;
    // Works leftwards from the last control. In a 200 wide row, two controls of width 16, slot 20
    // and gap 11 land at 176 and 147.
    for (std::size_t i = n - 1; i-- > 0;)
        out.controlX[i] = out.controlX[i + 1] - controls[i].gapAfter - controls[i].slot / 2 - controls[i].width / 2;
    out.textWidth = std::max(0.0, out.controlX[0] - nameGap - textX);
    return out;
}

TabTooltip::RenameHint TabTooltip::renameHint(UUID row, bool renamed, std::optional<UUID> h) {
    if (!renamed) {
        if (!h || *h == row) return {true, row};
        return {false, h};
    }
    // Renaming the row that holds the hint frees it for another unrenamed row.
    if (h == row) return {false, std::nullopt};
    return {false, h};
}

}  // namespace morvane
