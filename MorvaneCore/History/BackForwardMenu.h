#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The menus of the back and forward buttons, read from the engine's navigation list (the
// answer of Page.getNavigationHistory), and the small panel they are drawn in.
namespace BackForwardMenu {

struct Row {
    std::int64_t entryID = -1;  // negative: the entry had no id
    std::string title;
    std::string url;
    bool operator==(const Row&) const = default;
};

enum class Direction { back, forward };
enum class Pick { goThere, newTab };

inline constexpr std::size_t maxRows = 12;

// Nearest first, at most `maxRows`; empty for text that is not a navigation list.
std::vector<Row> rows(std::string_view history, Direction direction);
std::vector<Row> rows(const std::vector<Row>& entries, std::int64_t currentIndex, Direction direction);
// "https://example.com/" shows as "example.com".
std::string displayURL(std::string_view url);
// The nearest entry in that direction, with its title as reported.
std::optional<Row> newTabPage(std::string_view history, Direction direction);
// The first entry with that id, when it has an address.
std::optional<Row> newTabPage(std::string_view history, std::int64_t entryID);
inline Pick pick(bool commandHeld) { return commandHeld ? Pick::newTab : Pick::goThere; }
inline bool opensNewTab(bool commandHeld, bool byMouse) { return commandHeld && byMouse; }

namespace Layout {
inline constexpr double width = 220, rowHeight = 40, padding = 8, cornerRadius = 12, rowInset = 8, rowCornerRadius = 7;
inline constexpr double faviconX = 16, faviconSize = 16, placeholderSize = 14, titleX = 40, titleTrailing = 20;
inline constexpr double tailHeight = 7, tailHalfWidth = 6, gap = 10, margin = 6, fillTop = 12, tailMargin = 18, screenMargin = 4;
inline constexpr double titleWidth = width - titleX - titleTrailing;

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// Frame-local, y growing downwards from the frame's top-left.
inline constexpr double fillHeight(std::size_t rows) { return static_cast<double>(rows) * rowHeight + 2 * padding; }
inline constexpr Size size(std::size_t rows) { return {width + 2 * margin, fillHeight(rows) + fillTop + margin}; }
inline constexpr Rect fillRect(std::size_t rows) { return {margin, fillTop, width, fillHeight(rows)}; }
inline constexpr Rect rowRect(std::size_t i) {
    return {margin + rowInset, fillTop + padding + rowHeight * static_cast<double>(i), width - 2 * rowInset, rowHeight};
}
inline constexpr Rect faviconRect(std::size_t i) {
    const Rect row = rowRect(i);
    return {margin + faviconX, row.y + row.height / 2 - faviconSize / 2, faviconSize, faviconSize};
}

struct Placement {
    Rect frame;   // screen coordinates, y growing upwards
    double tailX = 0;  // frame-local x of the tail's tip
    bool operator==(const Placement&) const = default;
};
// `button` and `screen` in screen coordinates with y growing upwards.
Placement placement(Rect button, Rect screen, std::size_t rows);
}  // namespace Layout

}  // namespace BackForwardMenu

}  // namespace morvane
