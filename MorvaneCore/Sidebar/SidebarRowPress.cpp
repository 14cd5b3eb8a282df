/*
 * Maps clicks on sidebar rows to actions. The functions keep no state, so callers pass in what the
 * earlier click did where a double click depends on it. Tests run in priority order.
 */
#include "MorvaneCore/Sidebar/SidebarRowPress.h"

namespace morvane {

namespace SidebarRowPress {

bool pushesIn(Row row, int clickCount) {
    switch (row) {
    case Row::tab:
    case Row::split: return clickCount == 1;
    case Row::newTab:
    case Row::favorite: return true;
    case Row::other: return false;
    }
    return false;
}

TabClick tabClick(bool command, bool shift, bool option, int clickCount, bool isOpen, bool canSplit) {
    // Modifiers come before the click count, so a double click with command held picks instead of
    // renaming.
    if (command || shift) return {TabClick::Kind::pick, shift};
    if (clickCount == 2) return {TabClick::Kind::rename};
    if (clickCount == 1 && option && !isOpen && canSplit) return {TabClick::Kind::openInSplit};
    return {TabClick::Kind::select};
}

}  // namespace SidebarRowPress

FavoriteClick FavoriteClicks::action(int clickCount, bool navigatedAway, std::uint64_t modifiers) {
    // Equality after masking means command alone: command with shift falls through to the later
    // tests.
    if ((modifiers & 0x1E0000) == 0x100000) return FavoriteClick::separateFromFavorite;
    if (clickCount == 2 && navigatedAway) return FavoriteClick::backToPinnedPage;
    return FavoriteClick::select;
}

PinnedIconClick PinnedIconClicks::action(int clickCount, bool onIcon, bool navigatedAway, bool command, bool previousWentBack) {
    // The first click already acted, so the rest of a multiple click must not count as a click on
    // the row.
    if (clickCount > 1 && previousWentBack) return PinnedIconClick::nothing;
    if (onIcon && navigatedAway) return command ? PinnedIconClick::separateFromPinnedTab : PinnedIconClick::backToPinnedPage;
    return PinnedIconClick::row;
}

ToggleRowClick ToggleRowClick::action(int clickCount, bool onName, bool firstClickToggled, std::optional<double> sincePreviousClick,
                                      std::optional<double> renameWindow) {
    // If either time is unknown, the click counts as quick enough. A slower double click toggles
    // again.
    if (clickCount == 2 && onName && (!sincePreviousClick || !renameWindow || *sincePreviousClick <= *renameWindow))
        return {Kind::rename, firstClickToggled};
    return {};
}

}  // namespace morvane
