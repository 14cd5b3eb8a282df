#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "MorvaneCore/Easel/Easel.h"

// What surrounds a board: its tool bar, colours, text box measures and keys, and tile hover.
// Points with the origin at the top left; a rectangle holds its left and top edges only.
namespace morvane {

namespace EaselToolbarLayout {

struct Duplicate {
    bool operator==(const Duplicate&) const = default;
};
using Item = std::variant<Easel::Tool, Duplicate>;
enum class Fill { none, hovered, picked };
struct Look {
    Fill fill = Fill::none;
    std::optional<std::string> hint;
    bool operator==(const Look&) const = default;
};

inline constexpr double height = 44, inset = 4, button = 36, pitch = 38, dividerGap = 5;
inline constexpr double hintSize = 10, hintTrailing = 5.5, hintBaseline = 4.2, toolsWidth = 272;
inline constexpr Easel::Rect divider{270, 4, 1, 36};
inline constexpr double width = 273 + 36 + 4;

// The seven tools from the pointer to freehand, then the duplicate button.
const std::array<Item, 8>& items();
Easel::Rect rect(const Item& item);
std::optional<Item> item(Easel::Point at);
// A key hint shows only on a hovered or picked tool, and never on the pointer's button.
Look look(const Item& item, Easel::Tool picked, const std::optional<Item>& hovered);

}  // namespace EaselToolbarLayout

namespace EaselToolKeys {
char key(Easel::Tool tool);
std::optional<std::string> keyHint(Easel::Tool tool);
// One character, any case, with no shortcut modifier held.
std::optional<Easel::Tool> picked(std::string_view key, bool primary, bool control, bool alt);
}  // namespace EaselToolKeys

struct EaselTones {
    struct Ink {
        double r, g, b, alpha;
        bool operator==(const Ink&) const = default;
    };
    Ink canvas, peekCanvas;
    std::string barColor;
    Ink ink, toolBar, toolGlyph, toolPicked, toolHover, toolLine;

    explicit EaselTones(bool dark);
    bool operator==(const EaselTones&) const = default;
};

namespace EaselText {
inline constexpr double padding = 8, minWidth = 240, maxWidth = 560;
double width(double longestLine);
double lineHeight(double size);
// Never less than one line.
double height(double wrappedHeight, double size);
// Keeps the origin; the width from the longest line, the height from the text wrapped at it.
Easel::Rect fitted(const Easel::Rect& box, double longestLine, double size, const std::function<double(double width)>& wrappedHeight);
}  // namespace EaselText

enum class EaselTextKey { newline, finish, pass };
// By the exact name of the editing command the text view is about to perform.
EaselTextKey easelTextKey(std::string_view command);

namespace EaselTileHover {
inline constexpr double scale = 1.06, duration = 0.1, restFill = 0.04, hoverFill = 0.08;
inline double scaleWhen(bool hovering) { return hovering ? scale : 1; }
inline double fill(bool hovering) { return hovering ? hoverFill : restFill; }
// How far a hovered tile reaches past its resting edge, with a point to spare.
double overhang(double side);
Easel::Rect frame(const Easel::Rect& rect, bool hovering);
}  // namespace EaselTileHover

}  // namespace morvane
