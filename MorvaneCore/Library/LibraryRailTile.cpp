/*
 * Lays out the library rail's tiles and picks their strengths and icon colours from plain inputs,
 * keeping no state. The tile height and label flag that column returns are what iconTop and
 * labelTop take.
 */
#include "MorvaneCore/Library/LibraryRailTile.h"

#include <algorithm>

namespace morvane::LibraryRailTile {

// Returns the top of the icon's box, which extends 4 beyond the icon: a labelled tile of 80 gives
// 17.5 - 4 = 13.5.
double iconTop(double tileHeight, bool showsLabel) {
    const double content = showsLabel ? zodIconSize + iconLabelGap + labelLine : zodIconSize;
    return (tileHeight - content) * 0.5 - (iconBox - zodIconSize) / 2;
}

double labelTop(double tileHeight) {
    return (tileHeight - zodIconSize - iconLabelGap - labelLine) * 0.5 + zodIconSize + iconLabelGap;
}

Column column(int count, double h, double a, double b) {
    const int n = std::max(count, 1);
    const double room = std::max(h - a - b, 0.0);
    const double per = room / n;
    const double slot = per < 32 ? 32 : std::min(per, slotHeight);
    const double tile = std::min(slot, height);
    const double stack = (n - 1) * slot + tile;
    // The stack is centred above the bottom inset but never starts higher than the top inset. Six
    // tiles in a room of 360 get slots of 60, too small for labels.
    return {std::max((h - b - stack) * 0.5, a), slot, tile, slot > labelSlotFloor};
}

Rect backFrame(double railHeight) { return {footInset, railHeight - footInset - footButton, footButton, footButton}; }
// In a rail 113 wide this leaves 8 at the right, mirroring the back button.
Rect giftFrame(double railHeight) { return {73, railHeight - 40, footButton, footButton}; }

Look look(bool selected, bool hovered) {
    const double strength = selected ? 1 : 0.7;
    return {selected ? 0.1 : hovered ? 0.05 : 0, strength, strength, selected};
}

IconColors iconColors(const ThemePalette::Palette& palette, bool dark) {
    auto first = [&](const char* name) -> std::optional<RGB> {
        for (const auto& [n, c] : palette)
            if (n == name) return c.rgb;
        return std::nullopt;
    };
    const RGB white = RGB::white(), black = RGB::black();
    return {first("maxContrastColor").value_or(dark ? white : black), first("cutoutColor").value_or(dark ? black : white)};
}

}  // namespace morvane::LibraryRailTile
