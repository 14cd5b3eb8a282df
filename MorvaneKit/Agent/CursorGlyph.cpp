#include "MorvaneKit/Agent/CursorGlyph.h"

#include <array>
#include <utility>

namespace morvane {

namespace {
using K = CursorGlyph::Kind;

constexpr std::array<std::pair<std::string_view, K>, 36> keywords{{
    {"pointer", K::pointer}, {"text", K::text}, {"vertical-text", K::verticalText}, {"grab", K::grab},
    {"-webkit-grab", K::grab}, {"grabbing", K::grabbing}, {"-webkit-grabbing", K::grabbing}, {"move", K::move},
    {"all-scroll", K::move}, {"not-allowed", K::notAllowed}, {"no-drop", K::notAllowed}, {"crosshair", K::crosshair},
    {"cell", K::cell}, {"help", K::help}, {"wait", K::wait}, {"progress", K::progress}, {"copy", K::copy},
    {"alias", K::alias}, {"context-menu", K::contextMenu}, {"zoom-in", K::zoomIn}, {"-webkit-zoom-in", K::zoomIn},
    {"zoom-out", K::zoomOut}, {"-webkit-zoom-out", K::zoomOut}, {"ew-resize", K::resizeHorizontal},
    {"e-resize", K::resizeHorizontal}, {"w-resize", K::resizeHorizontal}, {"ns-resize", K::resizeVertical},
    {"n-resize", K::resizeVertical}, {"s-resize", K::resizeVertical}, {"nesw-resize", K::resizeDiagonalNESW},
    {"ne-resize", K::resizeDiagonalNESW}, {"sw-resize", K::resizeDiagonalNESW}, {"nwse-resize", K::resizeDiagonalNWSE},
    {"nw-resize", K::resizeDiagonalNWSE}, {"se-resize", K::resizeDiagonalNWSE}, {"col-resize", K::resizeColumn},
}};
}  // namespace

std::string_view CursorGlyph::rawValue(Direction direction) {
    switch (direction) {
    case Direction::up: return "up";
    case Direction::down: return "down";
    case Direction::left: return "left";
    case Direction::right: return "right";
    }
    return "up";
}

std::optional<CursorGlyph::Direction> CursorGlyph::directionFromRaw(std::string_view raw) {
    for (auto d : {Direction::up, Direction::down, Direction::left, Direction::right})
        if (rawValue(d) == raw) return d;
    return std::nullopt;
}

CursorGlyph CursorGlyph::fromCSS(const std::optional<std::string>& css) {
    std::string value = css.value_or("default");
    // Spaces and tabs only: a line break at either end leaves the value unrecognised.
    const auto first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(" \t") - first + 1);
    for (char& c : value)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [keyword, kind] : keywords)
        if (value == keyword) return {kind};
    if (value == "row-resize") return {K::resizeRow};
    if (value.starts_with("scroll-"))
        if (auto direction = directionFromRaw(std::string_view(value).substr(7))) return {K::scroll, *direction};
    return {K::arrow};
}

CursorGlyph::HotSpot CursorGlyph::hotSpot() const {
    switch (kind) {
    case K::arrow:
    case K::help:
    case K::wait:
    case K::progress:
    case K::copy:
    case K::alias:
    case K::contextMenu: return {0.12, 0.08};
    case K::pointer: return {0.38, 0.06};
    default: return {0.5, 0.5};
    }
}

std::string CursorGlyph::accessibilityName() const {
    switch (kind) {
    case K::scroll: return "scroll " + std::string(rawValue(direction));
    case K::arrow: return "arrow";
    case K::pointer: return "pointing hand";
    case K::text:
    case K::verticalText: return "text";
    case K::grab: return "open hand";
    case K::grabbing: return "closed hand";
    case K::move: return "move";
    case K::notAllowed: return "notAllowed";
    case K::crosshair: return "crosshair";
    case K::cell: return "cell";
    case K::help: return "help";
    case K::wait: return "wait";
    case K::progress: return "progress";
    case K::copy: return "copy";
    case K::alias: return "alias";
    case K::contextMenu: return "contextMenu";
    case K::zoomIn: return "zoomIn";
    case K::zoomOut: return "zoomOut";
    case K::resizeHorizontal: return "resizeHorizontal";
    case K::resizeVertical: return "resizeVertical";
    case K::resizeDiagonalNESW: return "resizeDiagonalNESW";
    case K::resizeDiagonalNWSE: return "resizeDiagonalNWSE";
    case K::resizeColumn: return "resizeColumn";
    case K::resizeRow: return "resizeRow";
    }
    return "arrow";
}

}  // namespace morvane
