#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A page element's CSS cursor value as one of a fixed set of glyph kinds, with its hot spot
// (fractions of the glyph's size from its top-left corner) and its name for assistive tools.
struct CursorGlyph {
    enum class Direction { up, down, left, right };
    enum class Kind {
        scroll, arrow, pointer, text, verticalText, grab, grabbing, move, notAllowed, crosshair, cell, help, wait,
        progress, copy, alias, contextMenu, zoomIn, zoomOut, resizeHorizontal, resizeVertical, resizeDiagonalNESW,
        resizeDiagonalNWSE, resizeColumn, resizeRow
    };
    struct HotSpot {
        double x, y;
        bool operator==(const HotSpot&) const = default;
    };

    Kind kind = Kind::arrow;
    Direction direction = Direction::up;  // scroll only

    static CursorGlyph fromCSS(const std::optional<std::string>& css);
    HotSpot hotSpot() const;
    std::string accessibilityName() const;

    static std::string_view rawValue(Direction direction);
    static std::optional<Direction> directionFromRaw(std::string_view raw);

    friend bool operator==(const CursorGlyph& a, const CursorGlyph& b) {
        return a.kind == b.kind && (a.kind != Kind::scroll || a.direction == b.direction);
    }
};

}  // namespace morvane
