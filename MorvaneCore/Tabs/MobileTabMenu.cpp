/*
 * Builds a tab's menu from the place it sits in and gives each entry its title and symbol. Both
 * lookups index a table by the enumerator's value, so a new Entry needs a new element at the same
 * position in each.
 */
#include "MorvaneCore/Tabs/MobileTabMenu.h"

namespace morvane::MobileTabMenu {

std::string_view title(Entry entry) {
    constexpr std::string_view titles[] = {"Pin Tab",        "Unpin Tab",          "Add to Favorites",   "Remove from Favorites", "Move to Folder",
                                           "Remove from Folder", "Open in Split View", "Copy Link", "Close Tab"};
    return titles[int(entry)];
}

std::string_view symbol(Entry entry) {
    constexpr std::string_view symbols[] = {"pin",    "pin.slash",          "star",                "star.slash", "folder",
                                            "folder.badge.minus", "rectangle.split.2x1", "link", "xmark"};
    return symbols[int(entry)];
}

// Without a place only the split, copy and close entries can appear. A pinned tab outside a folder
// that can split gets unpin, addToFavorites, moveToFolder, openInSplitView, copyLink and closeTab.
std::vector<Entry> entries(std::optional<Place> place, bool inFolder, bool canSplit) {
    std::vector<Entry> out;
    if (place == Place::favorites) {
        out.push_back(Entry::removeFromFavorites);
    } else if (place) {
        out.push_back(place == Place::pinned ? Entry::unpin : Entry::pin);
        out.push_back(Entry::addToFavorites);
        out.push_back(Entry::moveToFolder);
        if (inFolder) out.push_back(Entry::removeFromFolder);
    }
    if (canSplit) out.push_back(Entry::openInSplitView);
    out.push_back(Entry::copyLink);
    out.push_back(Entry::closeTab);
    return out;
}

}  // namespace morvane::MobileTabMenu
