/*
 * Declares the measures and value types of the library rail's tiles. A Column describes the whole
 * stack, a Look one tile's state, and the frames place the two foot buttons from the rail's
 * height.
 */
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Spaces/ThemePalette.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The tiles of the desktop edition's library rail: measures, the column's layout, the look of
// a tile and the icon's colours from the space's palette.
namespace LibraryRailTile {

inline constexpr double width = 97, height = 80, cornerRadius = 12, spacing = 20;
inline constexpr double zodIconSize = 28, iconBox = 36, iconLabelGap = 4, labelSize = 11, labelLine = 13;
// A full slot is the tile's height plus spacing, 80 + 20. Labels need a slot strictly above
// labelSlotFloor.
inline constexpr double slotHeight = 100, labelSlotFloor = 64, tooltipDelay = 0.45;
inline constexpr double footButton = 32, footInset = 8, inkStrength = 0.85, pressedInset = 2;
inline constexpr double pressResponse = 0.18, pressDamping = 0.8;

// slot is the distance between the tops of neighbouring tiles; tileHeight is the smaller of slot
// and height.
struct Column {
    double top = 0, slot = 0, tileHeight = 0;
    bool showsLabel = false;
    bool operator==(const Column&) const = default;
};
// Only selection sets filled; hovering changes the wash of an unselected tile and nothing else.
struct Look {
    double wash = 0, label = 0, lines = 0;
    bool filled = false;
    bool operator==(const Look&) const = default;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
double iconTop(double tileHeight, bool showsLabel);
double labelTop(double tileHeight);
Column column(int count, double height, double topInset, double bottomInset);
Rect backFrame(double railHeight);
Rect giftFrame(double railHeight);
Look look(bool selected, bool hovered);
// lines comes from the palette's maxContrastColor and inside from its cutoutColor, with black and
// white as opposites when a name is absent.
struct IconColors {
    RGB lines, inside;
    bool operator==(const IconColors&) const = default;
};
IconColors iconColors(const ThemePalette::Palette& palette, bool dark);

}  // namespace LibraryRailTile
}  // namespace morvane
