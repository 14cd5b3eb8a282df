#pragma once
#include <cstdint>
#include <numbers>
#include <optional>

namespace morvane {

// What a press on a sidebar row means and how the row looks while pressed.
namespace SidebarRowPress {
enum class Row { tab, split, newTab, favorite, other };

struct TabClick {
    enum class Kind { pick, rename, openInSplit, select };
    Kind kind = Kind::select;
    bool range = false;  // for pick: shift extends as a range
    bool operator==(const TabClick& o) const { return kind == o.kind && (kind != Kind::pick || range == o.range); }
};

inline constexpr double dampingRatio = 0.5, response = 0.2;
inline constexpr double stiffness = (2 * std::numbers::pi / response) * (2 * std::numbers::pi / response);
inline constexpr double damping = 4 * std::numbers::pi * dampingRatio / response;

inline double scale(Row row) { return row == Row::favorite ? 0.99 : 0.992; }
bool pushesIn(Row row, int clickCount);
inline bool selectsOnPress(Row row, int clickCount, bool modified, bool inPicks) { return row == Row::tab && clickCount == 1 && !modified && !inPicks; }
TabClick tabClick(bool command, bool shift, bool option, int clickCount, bool isOpen, bool canSplit);
}  // namespace SidebarRowPress

enum class FavoriteClick { select, backToPinnedPage, separateFromFavorite };
namespace FavoriteClicks {
// `modifiers`: the platform's flag bits; only shift, control, option and command are looked at.
FavoriteClick action(int clickCount, bool navigatedAway, std::uint64_t modifiers);
}

enum class PinnedIconClick { backToPinnedPage, separateFromPinnedTab, nothing, row };
namespace PinnedIconClicks {
inline constexpr double hoverSubtitleSlide = 0.1;
inline bool wentBack(PinnedIconClick c) { return c == PinnedIconClick::backToPinnedPage || c == PinnedIconClick::separateFromPinnedTab; }
PinnedIconClick action(int clickCount, bool onIcon, bool navigatedAway, bool command, bool previousWentBack);
}  // namespace PinnedIconClicks

// A double click on a row whose single click toggles it (a folder).
struct ToggleRowClick {
    enum class Kind { rename, toggle };
    Kind kind = Kind::toggle;
    bool undoToggle = false;  // for rename: revert what the first click toggled

    static double renameWindow(double system) { return system < 0.25 ? system : 0.25; }
    static ToggleRowClick action(int clickCount, bool onName, bool firstClickToggled, std::optional<double> sincePreviousClick,
                                 std::optional<double> renameWindow);
    bool operator==(const ToggleRowClick& o) const { return kind == o.kind && (kind != Kind::rename || undoToggle == o.undoToggle); }
};

}  // namespace morvane
