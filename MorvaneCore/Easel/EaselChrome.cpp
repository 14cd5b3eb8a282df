/*
 * Lays out and hit-tests the tool bar, and works out key picks, colours, text box sizes and tile
 * hover frames by plain arithmetic on the constants in the header. Tool positions and shortcut
 * letters both index by the numeric value of the tool, so the enum's order, the button order and
 * the letter string must change together. Hit testing goes through the same rectangles as layout,
 * so the two agree.
 */
#include "MorvaneCore/Easel/EaselChrome.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace EaselToolbarLayout {

const std::array<Item, 8>& items() {
    using T = Easel::Tool;
    static const std::array<Item, 8> all{T::pointer, T::image, T::text, T::ellipse, T::rectangle, T::arrow, T::freehand, Duplicate{}};
    return all;
}

Easel::Rect rect(const Item& item) {
    if (std::holds_alternative<Duplicate>(item)) return {273, inset, button, button};
    // A tool's value is its slot: value 2 gives x = 4 + 38 * 2 = 80.
    return {inset + pitch * static_cast<int>(std::get<Easel::Tool>(item)), inset, button, button};
}

std::optional<Item> item(Easel::Point p) {
    for (const Item& i : items()) {
        const Easel::Rect r = rect(i);
        // Right and bottom edges are excluded, and the two points between neighbouring tools hit
        // nothing: the first button covers x from 4 up to 40, the next starts at 42.
        if (r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height) return i;
    }
    return std::nullopt;
}

Look look(const Item& item, Easel::Tool picked, const std::optional<Item>& hovered) {
    const bool isHovered = hovered && *hovered == item;
    if (std::holds_alternative<Duplicate>(item)) return {isHovered ? Fill::hovered : Fill::none, std::nullopt};
    const Easel::Tool t = std::get<Easel::Tool>(item);
    // Hovering the picked tool keeps the picked fill, so the selection stays visible under the
    // mouse.
    if (isHovered) return {t == picked ? Fill::picked : Fill::hovered, EaselToolKeys::keyHint(t)};
    if (t == picked) return {Fill::picked, EaselToolKeys::keyHint(t)};
    return {};
}

}  // namespace EaselToolbarLayout

namespace EaselToolKeys {

char key(Easel::Tool tool) { return "vitorap"[static_cast<int>(tool)]; }

std::optional<std::string> keyHint(Easel::Tool tool) {
    if (tool == Easel::Tool::pointer) return std::nullopt;
    return std::string(1, key(tool));
}

std::optional<Easel::Tool> picked(std::string_view k, bool primary, bool control, bool alt) {
    // The size counts bytes, so a character outside ASCII is turned away here as well as named
    // keys.
    if (primary || control || alt || k.size() != 1) return std::nullopt;
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
    for (Easel::Tool t : allCases<Easel::Tool>())
        if (key(t) == c) return t;
    return std::nullopt;
}

}  // namespace EaselToolKeys

// Ink has no default values, so both branches must set each colour.
EaselTones::EaselTones(bool dark) {
    if (dark) {
        const double eleven = 11.0 / 255;
        canvas = {0, 0, 0, 0.5}, peekCanvas = {eleven, eleven, eleven, 1}, barColor = "#1E1E1E";
        ink = {1, 1, 1, 0.92}, toolBar = {0.06, 0.05, 0, 0.96}, toolGlyph = {1, 1, 1, 0.92};
        toolPicked = {1, 1, 1, 0.22}, toolHover = {1, 1, 1, 0.145}, toolLine = {1, 1, 1, 0.1};
    } else {
        canvas = {1, 1, 1, 1}, peekCanvas = {1, 1, 1, 1}, barColor = "#FFFFFF";
        ink = {0, 0, 0, 1}, toolBar = {1, 1, 1, 1}, toolGlyph = {0.373, 0.345, 0.502, 1};
        toolPicked = {0.89, 0.902, 0.906, 1}, toolHover = {0.943, 0.947, 0.952, 1}, toolLine = {0, 0, 0, 0.1};
    }
}

namespace EaselText {

// Padding goes on before rounding and clamping: 300.2 gives 309, while 900 stops at 560 and the
// text wraps.
double width(double longestLine) { return std::clamp(std::ceil(longestLine + padding), minWidth, maxWidth); }
double lineHeight(double size) { return std::ceil(size * 1.45); }
double height(double wrappedHeight, double size) { return std::max(std::ceil(wrappedHeight), lineHeight(size)); }

Easel::Rect fitted(const Easel::Rect& box, double longestLine, double size, const std::function<double(double)>& wrappedHeight) {
    const double w = width(longestLine);
    return {box.x, box.y, w, height(wrappedHeight(w), size)};
}

}  // namespace EaselText

EaselTextKey easelTextKey(std::string_view command) {
    if (command == "insertNewline:" || command == "insertLineBreak:" || command == "insertNewlineIgnoringFieldEditor:") return EaselTextKey::newline;
    if (command == "cancelOperation:") return EaselTextKey::finish;
    return EaselTextKey::pass;
}

namespace EaselTileHover {

namespace {
// Kept as the double it computes to (0.06000000000000005), on which the overhang's rounding depends.
const double growth = scale - 1;
}  // namespace

// For a side of 100 the product is just above 3, so the result is 5, not 4.
double overhang(double side) { return std::ceil(side * growth * 0.5) + 1; }

Easel::Rect frame(const Easel::Rect& r, bool hovering) {
    if (!hovering) return r;
    // Half the growth goes to each side, so the centre stays put: 100 by 50 becomes about 106 by
    // 53.
    const double dx = r.width * growth * 0.5, dy = r.height * growth * 0.5;
    return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

}  // namespace EaselTileHover

}  // namespace morvane
